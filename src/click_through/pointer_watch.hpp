#pragma once
// What makes the click-through answer worth asking again: the pointer moving
// or a button going down or up anywhere on the screen, or a wake from another
// thread (new rectangles, a window that moved).
#include <chrono>
#include <memory>
#include <optional>

#include "core/event_pace.hpp"

namespace pelko::click_through {

// Its waits (EventSource) watch the pointer: they answer true when the
// pointer moved or a button changed since the last wait that watched it, or
// a wake came.
class PointerWatch : public EventSource {
 public:
  // On the waiting thread, once: false when the desktop cannot report the
  // pointer's motion, and the caller has to look for itself.
  virtual bool start() = 0;
};

// The pointer's raw motion and buttons from the X server, on the waiting
// thread's own connection.
std::unique_ptr<PointerWatch> make_x11_pointer_watch();

}  // namespace pelko::click_through
