#pragma once
// What makes the input region worth building again: a mouse button going
// down or up anywhere on the screen (the drag band comes and goes with the
// left one), or a wake from another thread (new rectangles, a window that
// changed).
#include <memory>

#include "core/event_pace.hpp"

namespace pelko::click_through {

// Its waits (EventSource) watch the buttons: they answer true when a button
// went down or up since the last wait that watched, or a wake came.
class ButtonWatch : public EventSource {
 public:
  // On the waiting thread, once: false when the desktop cannot report the
  // buttons, and the caller has to look for itself.
  virtual bool start() = 0;
};

// The buttons' raw events from the X server, on the waiting thread's own
// connection.
std::unique_ptr<ButtonWatch> make_x11_button_watch();

}  // namespace pelko::click_through
