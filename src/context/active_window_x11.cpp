// The focused window read from the X server: its title, its process and its
// place on the screen.
#include "context/active_window.hpp"
#include "platform/procfs/processes.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/ewmh.hpp"

namespace pelko::context {

ActiveWindowInfo get_active_window_info() {
  Display* display = platform::x11::thread_display();
  const auto window = platform::x11::active_window(display);
  if (!window) return describe_active_window(std::nullopt);
  FocusedWindow focused;
  focused.title = platform::x11::window_title(display, *window);
  const auto pids = platform::x11::ClientPids::query(display);
  focused.process_name = platform::procfs::process_name(pids.pid_of(display, *window));
  return describe_active_window(focused);
}

}  // namespace pelko::context
