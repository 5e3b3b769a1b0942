#pragma once
// Where the pointer is and whether the left button is held.
#include <X11/Xlib.h>

#include <optional>

#include "platform/x11/geometry.hpp"

namespace pelko::platform::x11 {

// The pointer's position on the screen and the left button's state; none
// when the server cannot answer.
std::optional<PointerState> query_pointer(Display* display);

}  // namespace pelko::platform::x11
