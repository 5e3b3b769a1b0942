#pragma once
// The monitors the X server reports through RandR.
#include <X11/Xlib.h>

#include <vector>

#include "platform/x11/geometry.hpp"

namespace pelko::platform::x11 {

// Active monitors in the server's order; with RandR missing, the whole screen
// as one monitor. A primary is always marked when any monitor holds the origin.
std::vector<MonitorRect> read_monitors(Display* display);

}  // namespace pelko::platform::x11
