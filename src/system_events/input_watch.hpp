#pragma once
// What the input monitor observes on the desktop: the lock-key toggles and
// whether a typing key was hit. Which keys were hit is never kept: a watch
// answers only yes or no.
#include <memory>

namespace pelko::system_events {

struct LockKeys {
  bool caps = false;
  bool num = false;
};

class InputWatch {
 public:
  virtual ~InputWatch() = default;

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
// display every lock is off and nothing is ever hit.
std::unique_ptr<InputWatch> make_x11_input_watch();

}  // namespace pelko::system_events
