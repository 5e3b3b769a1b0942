// One X connection per thread, and the handlers for errors and lost
// connections.
#include "platform/x11/display.hpp"

#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

#include "core/panic.hpp"
#include "core/thread.hpp"
#include "platform/x11/error_trap.hpp"

namespace pelko::platform::x11 {
namespace {

struct ThreadConnection {
  Display* display = nullptr;
  bool tried = false;
  bool lost = false;  // closing it would only ask the dead connection again
  ~ThreadConnection() {
    if (display == nullptr || lost) return;
    auto records = lock_extension_records();
    XCloseDisplay(display);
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

// Waits until the thread's owner stops it; for ever on a thread nobody stops.
void park_until_stopped() {
  std::stop_token stop = this_thread_stop_token();
  if (stop.stop_possible()) {
    while (sleep_unless_stopped(std::chrono::hours(24), stop)) {
    }
    return;
  }
  for (;;)
    pause();
}

// Once the handler returns, Xlib asks the display's exit handler, which ends
// the process unless it is ours: then the call that failed returns, and so
// does every later one on that connection, with nothing done.
void on_lost_connection_released(Display*, void*) {}

int on_io_error(Display* display) {
  if (on_main_thread()) {
    panic(std::string("lost the connection to the X server ") + DisplayString(display));
  }
  auto& connection = this_thread_connection();
  if (display != connection.display) {
    for (;;)
      pause();  // not a connection of ours: returning would end the process
  }
  connection.lost = true;
  park_until_stopped();
  return 0;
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

std::unique_lock<std::mutex> lock_extension_records() {
  static std::mutex records;
  return std::unique_lock(records);
}

Display* open_display() {
  install_error_handlers();
  Display* display = XOpenDisplay(nullptr);
  if (display != nullptr) XSetIOErrorExitHandler(display, on_lost_connection_released, nullptr);
  return display;
}

void adopt_thread_display(Display* display) {
  auto& connection = this_thread_connection();
  connection.tried = true;
  connection.display = display;
}

Display* thread_display() {
  auto& connection = this_thread_connection();
  if (!connection.tried) {
    connection.tried = true;
    connection.display = open_display();
  }
  return connection.display;
}

}  // namespace pelko::platform::x11
