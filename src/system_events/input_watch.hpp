#pragma once
// What the input monitor observes on the desktop: the lock-key toggles and
// whether a typing key was hit. Which keys were hit is never kept: a watch
// answers only yes or no.
#include <memory>

#include "core/event_pace.hpp"

namespace pelko::system_events {

struct LockKeys {
  bool caps = false;
  bool num = false;
};

// As an EventSource, its waits end on a lock-key change or a typing key
// (while typing is watched).
class InputWatch : public EventSource {
 public:
  // The current toggles of Caps Lock and Num Lock.
  virtual LockKeys lock_keys() = 0;
  // Starts or stops observing typing; while off, nothing about the keyboard
  // is observed at all, and hits seen before are forgotten.
  virtual void watch_typing(bool on) = 0;
  // Whether a typing key (Space, Return, a digit or a letter of the main
  // keyboard) was hit since the last call; the answer is used up.
  virtual bool take_typing_hit() = 0;
};

// The X server's view, over the calling thread's own connection (opened on
// first use, so build it anywhere and use it on one thread only): the Xkb
// indicators and XInput2 raw key presses on the root window. Without a
// display every lock is off, nothing is ever hit and a wait ends only by its
// timeout or a wake.
std::unique_ptr<InputWatch> make_x11_input_watch();

}  // namespace pelko::system_events
