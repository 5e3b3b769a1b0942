#pragma once
// Xlib is never shared between threads: each thread that talks to the X
// server gets its own connection, opened on first use and kept for the
// thread's life. Protocol errors are recorded instead of ending the process.
#include <X11/Xlib.h>

namespace pelko::platform::x11 {

// This thread's connection to $DISPLAY, or null when it cannot be opened.
Display* thread_display();

// Runs with X errors trapped; answers whether the server reported none.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Syncs with the server and answers the first error code seen, 0 for none.
  int sync_and_check();

 private:
  Display* display_;
};

}  // namespace pelko::platform::x11
