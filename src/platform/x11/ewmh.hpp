#pragma once
// What the window manager publishes about the managed windows (EWMH and
// ICCCM properties), read through the bounds-checked property reader. Every
// read tolerates a window that is gone: it answers "nothing" for it.
#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pelko::platform::x11 {

struct EwmhAtoms {
  Atom client_list_stacking, current_desktop, active_window;
  Atom wm_state, net_wm_state, state_hidden, state_sticky, state_demands_attention;
  Atom wm_desktop, window_type, type_desktop, type_dock;
  Atom frame_extents, gtk_frame_extents;
  Atom net_wm_name, utf8_string, wm_pid, wm_client_machine;
};

// The atoms of display, made once per connection (one round trip).
const EwmhAtoms& ewmh_atoms(Display* display);

// Windows examined at most per listing: the topmost ones. Any client may
// write the root's client list, and every id costs the reader requests.
inline constexpr std::size_t kMaxManagedWindows = 512;

// The managed top-level windows, topmost first, each once, at most
// kMaxManagedWindows of them; never None or the root window. Empty without
// a window manager.
std::vector<::Window> managed_windows_top_first(Display* display);

// The window that has the focus (_NET_ACTIVE_WINDOW); none when there is none.
std::optional<::Window> active_window(Display* display);

// The desktop being shown; none when the window manager has no desktops.
std::optional<std::uint32_t> current_desktop(Display* display);

// The window's title: _NET_WM_NAME, else WM_NAME, as valid UTF-8 cut to
// max_utf16_units UTF-16 units; empty when it has none.
std::string window_title(Display* display, ::Window window, std::size_t max_utf16_units = 511);

// The X server's knowledge of which process owns which window, read once for
// every client (two round trips) and looked up per window.
class ClientPids {
 public:
  static ClientPids query(Display* display);

  // The owner's process id as the server knows it from the connection; for a
  // client of another machine, _NET_WM_PID when WM_CLIENT_MACHINE names this
  // host; 0 when unknown.
  pid_t pid_of(Display* display, ::Window window) const;

  // Whether the id lies in the range of a connected client, as every window
  // of a client does: an id outside all of them names no window, which is
  // known without asking the server. True for every id when the server
  // cannot list its clients.
  bool may_be_window(::Window window) const;

 private:
  struct Client {
    XID base = 0;
    XID mask = 0;
    pid_t pid = 0;
  };
  std::vector<Client> clients_;
};

}  // namespace pelko::platform::x11
