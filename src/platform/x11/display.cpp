#include "platform/x11/display.hpp"

#include <unistd.h>

#include <mutex>

namespace pelko::platform::x11 {
namespace {

struct ThreadConnection {
  Display* display = nullptr;
  bool tried = false;
  ~ThreadConnection() {
    if (display != nullptr) XCloseDisplay(display);
  }
};

ThreadConnection& this_thread_connection() {
  thread_local ThreadConnection connection;
  return connection;
}

// The handlers are process-wide; errors on connections that are not ours (the
// toolkit's) go on to the handlers that were there before.
XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_error_handler = nullptr;

int on_error(Display* display, XErrorEvent* event) {
  if (display == this_thread_connection().display) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, event) : 0;
}

// A lost connection must not end the process: the thread that owns it is
// parked for good instead.
int on_io_error(Display* display) {
  if (display == this_thread_connection().display) {
    for (;;)
      pause();
  }
  if (previous_io_error_handler != nullptr) return previous_io_error_handler(display);
  _exit(1);
}

void install_handlers_once() {
  static std::once_flag once;
  std::call_once(once, [] {
    XInitThreads();
    previous_error_handler = XSetErrorHandler(on_error);
    previous_io_error_handler = XSetIOErrorHandler(on_io_error);
  });
}

}  // namespace

Display* thread_display() {
  auto& connection = this_thread_connection();
  if (!connection.tried) {
    connection.tried = true;
    install_handlers_once();
    connection.display = XOpenDisplay(nullptr);
  }
  return connection.display;
}

}  // namespace pelko::platform::x11
