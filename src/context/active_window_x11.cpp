#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>

#include "context/active_window.hpp"
#include "core/text.hpp"
#include "platform/procfs/processes.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/property.hpp"

namespace pelko::context {
namespace {

using platform::x11::existing_atom;
using platform::x11::Property;
using platform::x11::PropertyRequest;

std::optional<std::uint32_t> first_item(Display* display, ::Window window, const char* name,
                                        Atom type) {
  auto property = Property::read(display, window, existing_atom(display, name), {.type = type});
  if (!property) return std::nullopt;
  return property->item32(0);
}

std::string window_title(Display* display, ::Window window) {
  const PropertyRequest utf8{.type = XInternAtom(display, "UTF8_STRING", False)};
  if (auto title = Property::read(display, window, existing_atom(display, "_NET_WM_NAME"), utf8);
      title && !title->empty()) {
    return lossy_utf8(title->bytes());
  }
  auto title = Property::read(display, window, XA_WM_NAME, {.type = XA_STRING});
  return title ? lossy_utf8(title->bytes()) : std::string();
}

}  // namespace

ActiveWindowInfo get_active_window_info() {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return {};
  auto active = first_item(display, DefaultRootWindow(display), "_NET_ACTIVE_WINDOW", XA_WINDOW);
  if (!active || *active == 0) return {};
  const auto window = static_cast<::Window>(*active);
  ActiveWindowInfo info;
  info.title = window_title(display, window);
  // A window without a process id, or a process we may not look at, has no
  // name and so is never blocked.
  if (auto pid = first_item(display, window, "_NET_WM_PID", XA_CARDINAL); pid && *pid != 0) {
    info.process_name =
        lossy_utf8(platform::procfs::executable_name(static_cast<pid_t>(*pid)).value_or(""));
  }
  info.is_blocked = is_blocked_process(info.process_name);
  return info;
}

}  // namespace pelko::context
