#pragma once
// The walkable windows of the X desktop, read from what the window manager
// publishes (EWMH), topmost first. A window that vanishes while it is being
// read is left out, never an error.
#include <X11/Xlib.h>

#include <memory>
#include <span>
#include <vector>

#include "window_walker/walk_filter.hpp"
#include "window_walker/walkable_window.hpp"
#include "window_walker/window_tracker.hpp"

namespace pelko::window_walker {

// The walkable windows now, over this thread's X connection; empty without one.
std::vector<WalkableWindow> get_walkable_windows();

// The ignore list, this process and the primary screen, as they are now.
WalkContext current_walk_context(Display* display);

// One listing of the managed windows (topmost first) into out, cleared first.
void list_walkable_windows(Display* display, const WalkContext& context,
                           std::span<const ::Window> managed, std::vector<WalkableWindow>& out);

// The tracker's listing over its thread's own connection. It reads the
// desktop again only after the X server reported a change that can show,
// hide, move, resize or restack a window (a title change cannot), or after
// the ignore list changed; otherwise a pass costs no round trip. Its waits
// end on such a report (once the first listing has started the watch).
std::unique_ptr<WindowListing> make_desktop_window_listing();

}  // namespace pelko::window_walker
