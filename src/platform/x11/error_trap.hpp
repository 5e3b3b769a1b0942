#pragma once
// X protocol errors arrive late: a request fails after the call that made it
// has returned. One process-wide handler records every error on the thread
// that reads it (each thread reads only its own connection) and returns; the
// default handler, which ends the process, is never reached. A caller that
// needs to know whether its requests worked traps them:
//
//   ErrorTrap trap(display);
//   XGrabKey(display, ...);
//   if (auto error = trap.sync()) ... error->code == BadAccess ...
#include <X11/Xlib.h>

#include <optional>
#include <string>

namespace pelko::platform::x11 {

struct XError {
  int code = 0;     // BadAccess, BadWindow, ...
  int request = 0;  // major opcode of the failed request
  int minor = 0;
  unsigned long serial = 0;
  XID resource = 0;
};

// The server's name for the error, as Xlib words it.
std::string error_text(Display* display, const XError& error);

class ErrorTrap {
 public:
  // Traps the errors of requests made on display by this thread from now on.
  // Traps nest: an inner trap sees only its own requests' errors.
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // Waits until the server has handled every request made so far and answers
  // the first error caused by a request made since the trap began; none when
  // they all succeeded.
  std::optional<XError> sync();

 private:
  Display* display_;
  unsigned long first_serial_;
  std::optional<XError> first_;
  ErrorTrap* outer_;

  friend bool record_x_error(Display* display, const XErrorEvent& event);
};

// The last X error read on this thread, on any connection, trapped or not.
std::optional<XError> last_x_error_on_this_thread();

// For the process-wide handler: records the error for this thread; answers
// whether a trap of this thread took it.
bool record_x_error(Display* display, const XErrorEvent& event);

}  // namespace pelko::platform::x11
