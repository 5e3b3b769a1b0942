#pragma once
// Looks at the GL that the X display gives through EGL: the way the web
// view's own renderer gets its GL, so the look finds what it will find.
#include <X11/Xlib.h>

#include "platform/gl/gl_report.hpp"

namespace pelko::platform::gl {

// Any thread, over a connection of that thread: makes an EGL display on the
// connection, reads whether its device is a software one and the renderer of
// a small context made on it, and takes it all down again. An error when
// there is no connection, EGL cannot be set up on it or no context can be
// made (no GL libraries for the display, say).
Expected<GlReport> probe_display_gl(Display* x_display);

}  // namespace pelko::platform::gl
