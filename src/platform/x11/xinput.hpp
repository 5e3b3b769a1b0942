#pragma once
// XInput 2 on a connection of the calling thread.
#include <X11/Xlib.h>

#include <optional>

namespace pelko::platform::x11 {

// The extension's major opcode when the server speaks XInput 2.1 or later,
// from which on raw events reach a client whoever has grabbed the device;
// nothing otherwise. Safe from several threads at once, each on its own
// connection.
std::optional<int> xinput_raw_events_opcode(Display* display);

}  // namespace pelko::platform::x11
