#pragma once
// The part of each monitor that docked bars leave free, from the properties
// the window manager publishes on the root window.
#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/geometry.hpp"

namespace pelko::platform::x11 {

// Work rectangles of the current desktop: the per-monitor list
// _GTK_WORKAREAS_D<n> when the window manager publishes one, else the single
// _NET_WORKAREA rectangle; empty when neither is there.
std::vector<Rect> read_work_rects(Display* display);

}  // namespace pelko::platform::x11
