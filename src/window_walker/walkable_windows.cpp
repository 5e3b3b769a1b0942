// Reading the walkable windows from the window manager's properties.
#include "window_walker/walkable_windows.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "platform/procfs/processes.hpp"
#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/ewmh.hpp"
#include "platform/x11/monitors.hpp"
#include "platform/x11/property.hpp"
#include "window_walker/ignore_list.hpp"

namespace pelko::window_walker {
namespace {

using platform::x11::ClientPids;
using platform::x11::EwmhAtoms;
using platform::x11::Property;
using platform::x11::Rect;

constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;
constexpr std::uint32_t kIconicState = 3;

bool holds_atom(const std::optional<Property>& list, Atom atom) {
  if (!list) return false;
  for (std::size_t i = 0; i < list->size(); ++i) {
    if (list->item32(i) == atom) return true;
  }
  return false;
}

// Left, right, top, bottom.
std::array<int, 4> extents(Display* display, ::Window window, Atom property) {
  std::array<int, 4> out{};
  const auto value = Property::read(display, window, property, {.type = XA_CARDINAL});
  if (!value) return out;
  if (const auto group = value->group32(0, 4)) {
    for (std::size_t i = 0; i < 4; ++i)
      out[i] = static_cast<int>(std::min<std::uint32_t>((*group)[i], 0x7FFF));
  }
  return out;
}

// Reads one window's facts in the order of the rules, stopping at the first
// rule that leaves it out. Answers the record of a walkable window.
std::optional<WalkableWindow> read_walkable(Display* display, const EwmhAtoms& atoms,
                                            ::Window window, const WalkContext& context,
                                            std::optional<std::uint32_t> desktop,
                                            const ClientPids& pids) {
  WindowFacts facts;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return std::nullopt;
  facts.viewable = attributes.map_state == IsViewable;
  if (!facts.viewable) return std::nullopt;

  const auto wm_state = Property::read(display, window, atoms.wm_state, {.type = atoms.wm_state});
  const auto net_state = Property::read(display, window, atoms.net_wm_state, {.type = XA_ATOM});
  if (!wm_state || !net_state) return std::nullopt;
  facts.minimised =
      wm_state->item32(0) == kIconicState || holds_atom(net_state, atoms.state_hidden);
  if (desktop && !holds_atom(net_state, atoms.state_sticky)) {
    const auto on = Property::read(display, window, atoms.wm_desktop, {.type = XA_CARDINAL});
    const auto window_desktop = on ? on->item32(0) : std::nullopt;
    facts.on_other_desktop =
        window_desktop && *window_desktop != kAllDesktops && *window_desktop != *desktop;
  }
  if (!is_shown(facts)) return std::nullopt;

  facts.pid = pids.pid_of(display, window);
  if (!is_foreign(facts, context)) return std::nullopt;

  const auto window_class = Property::read(display, window, XA_WM_CLASS, {.type = XA_STRING});
  if (window_class) {
    facts.window_class = window_class->bytes();
    std::replace(facts.window_class.begin(), facts.window_class.end(), '\0', ' ');
  }
  const auto types = Property::read(display, window, atoms.window_type, {.type = XA_ATOM});
  if (holds_atom(types, atoms.type_desktop)) facts.kind = WindowKind::Desktop;
  if (holds_atom(types, atoms.type_dock)) facts.kind = WindowKind::Dock;
  if (!is_application_window(facts)) return std::nullopt;

  int x = 0;
  int y = 0;
  ::Window child = None;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) {
    return std::nullopt;
  }
  // The window manager's frame around the client, less the shadows a
  // client-side decorated window draws outside its visible frame.
  const auto frame = extents(display, window, atoms.frame_extents);
  const auto shadow = extents(display, window, atoms.gtk_frame_extents);
  Rect rect{x - frame[0] + shadow[0], y - frame[2] + shadow[2],
            attributes.width + frame[0] + frame[1] - shadow[0] - shadow[1],
            attributes.height + frame[2] + frame[3] - shadow[2] - shadow[3]};
  if (!is_platform_sized(rect, context)) return std::nullopt;

  WalkableWindow out;
  out.process_name = platform::procfs::process_name(facts.pid);
  if (!is_not_ignored(out.process_name, context)) return std::nullopt;
  out.hwnd = window;
  out.title = platform::x11::window_title(display, window);
  out.x = rect.x;
  out.y = rect.y;
  out.width = rect.width;
  out.height = rect.height;
  return out;
}

// Properties of a managed window that can change whether or where it is
// listed; the title and the like are not among them.
bool is_listing_property(const EwmhAtoms& atoms, Atom property) {
  for (const Atom atom :
       {atoms.wm_state, atoms.net_wm_state, atoms.wm_desktop, atoms.window_type,
        atoms.frame_extents, atoms.gtk_frame_extents, atoms.wm_pid, atoms.wm_client_machine,
        atoms.client_list_stacking, atoms.current_desktop}) {
    if (property == atom) return true;
  }
  return property == XA_WM_CLASS;
}

class DesktopWindowListing : public WindowListing {
 public:
  std::span<const WalkableWindow> list() override {
    Display* display = platform::x11::thread_display();
    if (display == nullptr) return {};
    if (!watching_) watch_root(display);
    const bool seen_while_waiting = std::exchange(changed_, false);
    const bool changed = drain_events(display) || seen_while_waiting;
    const std::uint64_t version = window_ignore_list_version();
    if (!changed && listed_ && version == ignore_version_) return windows_;
    ignore_version_ = version;
    // Watched before they are read, so no change after the reading is missed.
    const auto managed = platform::x11::managed_windows_top_first(display);
    watch_clients(display, managed);
    list_walkable_windows(display, current_walk_context(display), managed, windows_);
    listed_ = true;
    return windows_;
  }

  // Before the first listing nothing is watched yet: only the time passes.
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    Display* display = watch && watching_ ? platform::x11::thread_display() : nullptr;
    return waiting_.wait(display, timeout, [&] {
      changed_ = drain_events(display) || changed_;
      return changed_;
    });
  }

  void wake() override { waiting_.wake(); }

 private:
  void watch_root(Display* display) {
    const ::Window root = DefaultRootWindow(display);
    // Frames are children of the root: their moves, resizes, restacking,
    // mapping and unmapping all show up here.
    XSelectInput(display, root, SubstructureNotifyMask | PropertyChangeMask | StructureNotifyMask);
    int event_base = 0;
    int error_base = 0;
    if (XRRQueryExtension(display, &event_base, &error_base)) {
      XRRSelectInput(display, root,
                     RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask);
    }
    watching_ = true;
  }

  // Watches each managed window for its own changes; windows no longer
  // managed are forgotten (the server drops a gone window's selection itself).
  void watch_clients(Display* display, std::vector<::Window> managed) {
    std::sort(managed.begin(), managed.end());
    for (const ::Window window : managed) {
      if (!std::binary_search(watched_.begin(), watched_.end(), window)) {
        XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
      }
    }
    watched_ = std::move(managed);
    XFlush(display);
  }

  // Takes every queued event off the connection without waiting; answers
  // whether any of them can change the listing.
  bool drain_events(Display* display) {
    const auto& atoms = platform::x11::ewmh_atoms(display);
    bool changed = false;
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == PropertyNotify) {
        changed = changed || is_listing_property(atoms, event.xproperty.atom);
      } else {
        changed = true;
      }
    }
    return changed;
  }

  platform::x11::ConnectionWait waiting_;
  bool watching_ = false;
  bool changed_ = false;  // a change taken off the connection while waiting
  bool listed_ = false;
  std::uint64_t ignore_version_ = 0;
  std::vector<::Window> watched_;  // sorted
  std::vector<WalkableWindow> windows_;
};

}  // namespace

WalkContext current_walk_context(Display* display) {
  WalkContext context;
  context.ignore_list = window_ignore_list();
  context.own_pid = ::getpid();
  if (const auto primary = platform::x11::primary_of(platform::x11::read_monitors(display))) {
    context.screen_width = static_cast<int>(primary->width);
    context.screen_height = static_cast<int>(primary->height);
  }
  return context;
}

void list_walkable_windows(Display* display, const WalkContext& context,
                           std::span<const ::Window> managed, std::vector<WalkableWindow>& out) {
  out.clear();
  const auto& atoms = platform::x11::ewmh_atoms(display);
  const auto desktop = platform::x11::current_desktop(display);
  const auto pids = ClientPids::query(display);
  for (const ::Window window : managed) {
    if (!pids.may_be_window(window)) continue;
    if (auto walkable = read_walkable(display, atoms, window, context, desktop, pids)) {
      out.push_back(std::move(*walkable));
    }
  }
}

std::vector<WalkableWindow> get_walkable_windows() {
  std::vector<WalkableWindow> out;
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return out;
  list_walkable_windows(display, current_walk_context(display),
                        platform::x11::managed_windows_top_first(display), out);
  return out;
}

std::unique_ptr<WindowListing> make_desktop_window_listing() {
  return std::make_unique<DesktopWindowListing>();
}

}  // namespace pelko::window_walker
