// Recording X errors on the thread that reads them, for the trap that waits.
#include "platform/x11/error_trap.hpp"

namespace pelko::platform::x11 {
namespace {

// Keeps a chain of live traps and the last error read, separately for each thread. Constructing a
// trap puts it at the head and destroying it restores the one outside it, so traps must end in
// reverse order on the thread that made them. record_x_error walks the chain outwards and stops at
// the first trap that fits.
struct ThreadErrors {
  ErrorTrap* innermost = nullptr;
  std::optional<XError> last;
};

ThreadErrors& thread_errors() {
  thread_local ThreadErrors errors;
  return errors;
}

}  // namespace

std::string error_text(Display* display, const XError& error) {
  char text[128] = "";
  XGetErrorText(display, error.code, text, sizeof text);
  return text;
}

ErrorTrap::ErrorTrap(Display* display)
    : display_(display), first_serial_(NextRequest(display)), outer_(thread_errors().innermost) {
  thread_errors().innermost = this;
}

ErrorTrap::~ErrorTrap() {
  thread_errors().innermost = outer_;
}

std::optional<XError> ErrorTrap::sync() {
  XSync(display_, False);
  return first_;
}

bool record_x_error(Display* display, const XErrorEvent& event) {
  auto& errors = thread_errors();
  const XError error{event.error_code, event.request_code, event.minor_code, event.serial,
                     event.resourceid};
  errors.last = error;
  for (ErrorTrap* trap = errors.innermost; trap != nullptr; trap = trap->outer_) {
    // With an outer trap from serial 10 and an inner one from 20, a late error for request 15
    // skips the inner and lands in the outer.
    if (trap->display_ != display || event.serial < trap->first_serial_) continue;
    if (!trap->first_) trap->first_ = error;
    return true;
  }
  return false;
}

std::optional<XError> last_x_error_on_this_thread() {
  return thread_errors().last;
}

}  // namespace pelko::platform::x11
