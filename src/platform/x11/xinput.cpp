// Asking a connection for XInput 2.
#include "platform/x11/xinput.hpp"

#include <X11/extensions/XInput2.h>

#include "platform/x11/display.hpp"

namespace pelko::platform::x11 {

// The first query of libXi on a connection adds its record to the library's
// list for the whole process (and the very first one makes the list,
// without a lock): it is made under the lock of those lists.
std::optional<int> xinput_raw_events_opcode(Display* display) {
  if (display == nullptr) return std::nullopt;
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event_base, &error_base))
    return std::nullopt;
  int major = 2;
  int minor = 2;
  auto records = lock_extension_records();
  if (XIQueryVersion(display, &major, &minor) != Success) return std::nullopt;
  if (major < 2 || (major == 2 && minor < 1)) return std::nullopt;
  return opcode;
}

}  // namespace pelko::platform::x11
