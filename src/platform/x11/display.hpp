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

// A connection opened on this thread for another one, which takes it with
// adopt_thread_display() before its first thread_display(); null when it
// cannot be opened. XOpenDisplay holds Xlib's process-wide lock until the
// server has answered, and the server answers no new client while another
// one holds a server grab: the toolkit grabs the server while it opens its
// display, and takes that lock inside the grab (its error traps set Xlib's
// error handler), so a thread opening a connection then would stall both
// until the server drops the unanswered connection, a minute or more later.
// A thread started beside the toolkit's start-up gets its connection so.
Display* open_display();

// This thread's connection from now on: one from open_display(), closed at
// the thread's end as thread_display()'s own.
void adopt_thread_display(Display* display);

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
