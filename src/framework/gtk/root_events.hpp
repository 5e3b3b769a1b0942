#pragma once
// Hearing more of the root window on the toolkit's own X connection.
#include <gdk/gdk.h>

namespace pelko::framework::gtk {

// Adds mask (Xlib event masks) to what the toolkit's connection hears from
// the root window of screen. The toolkit selected some root events itself,
// outside its own bookkeeping, which a plain selection would drop: what is
// selected already is asked for first (one round trip).
void hear_root_events(GdkScreen* screen, long mask);

}  // namespace pelko::framework::gtk
