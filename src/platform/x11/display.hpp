#pragma once
// Xlib is never shared between threads: each thread that talks to the X
// server gets its own connection, opened on first use and kept for the
// thread's life. Protocol errors on these connections are dropped instead of
// ending the process: each caller checks the answers it gets.
#include <X11/Xlib.h>

namespace pelko::platform::x11 {

// This thread's connection to $DISPLAY, or null when it cannot be opened.
Display* thread_display();

}  // namespace pelko::platform::x11
