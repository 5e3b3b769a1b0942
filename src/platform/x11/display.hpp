#pragma once
// Xlib is never shared between threads: each thread that talks to the X
// server gets its own connection, opened on first use and kept for the
// thread's life.
//
// What happens when a connection breaks: on the main thread, whose window
// cannot live without the server, the loss is a panic (reported in the
// start-up log, then the process ends); any other thread is parked, so only
// the service it runs stops, until its owner stops the thread: then every
// call on that connection returns with nothing done and the thread can end.
#include <X11/Xlib.h>

#include <mutex>

namespace pelko::platform::x11 {

// This thread's connection to $DISPLAY, or null when it cannot be opened.
Display* thread_display();

// Puts the process-wide X error handlers (error_trap.hpp) and the connection
// loss rule above in place. thread_display() does it; the toolkit calls it
// again once it has opened its own display, since opening one installs the
// toolkit's handlers in front of ours. Any thread, any number of times.
void install_error_handlers();

// The extension libraries keep the records of every connection in lists for
// the whole process, changed when a connection first queries an extension
// and when it closes, and not wholly guarded by XInitThreads' lock: a
// connection closing on one thread while another thread makes its first
// XInput query crashes now and then. Closing a connection and that query
// (xinput.hpp) hold this.
std::unique_lock<std::mutex> lock_extension_records();

}  // namespace pelko::platform::x11
