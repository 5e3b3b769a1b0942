#include "platform/x11/display.hpp"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "core/panic.hpp"
#include "platform/x11/error_trap.hpp"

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

// The toolkit's own handler, when one was there before ours: errors on the
// toolkit's display that none of our traps took go on to it, so its traps
// keep working. Xlib's default handler (which ends the process) is never kept.
std::atomic<XErrorHandler> toolkit_error_handler{nullptr};

int on_error(Display* display, XErrorEvent* event) {
  if (record_x_error(display, *event)) return 0;
  if (display == this_thread_connection().display) return 0;
  if (XErrorHandler toolkit = toolkit_error_handler.load()) return toolkit(display, event);
  return 0;
}

[[noreturn]] void park_this_thread() {
  for (;;)
    pause();
}

// Xlib ends the process if this returns, so it never does.
int on_io_error(Display* display) {
  if (on_main_thread()) {
    panic(std::string("lost the connection to the X server ") + DisplayString(display));
  }
  park_this_thread();
}

}  // namespace

void install_error_handlers() {
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  XInitThreads();
  const XErrorHandler before = XSetErrorHandler(on_error);
  if (before != on_error) {
    // Asking for the default handler back answers where Xlib keeps it.
    XSetErrorHandler(nullptr);
    const XErrorHandler xlib_default = XSetErrorHandler(on_error);
    toolkit_error_handler.store(before == xlib_default ? nullptr : before);
  }
  XSetIOErrorHandler(on_io_error);
}

Display* thread_display() {
  auto& connection = this_thread_connection();
  if (!connection.tried) {
    connection.tried = true;
    install_error_handlers();
    connection.display = XOpenDisplay(nullptr);
  }
  return connection.display;
}

}  // namespace pelko::platform::x11
