#pragma once
// A full-screen window beneath everything that counts the button presses
// reaching it: what passes through an overlay lands here.
#include "support/x11_probe.hpp"

namespace pelko::testing {

class ClickCatcher {
 public:
  explicit ClickCatcher(X11Probe& x) : x_(x), window_(x.create_backdrop(0x204060)) {
    XSelectInput(x_.display(), window_, ButtonPressMask);
    XSync(x_.display(), False);
  }
  // The presses since the last call.
  int presses() {
    XSync(x_.display(), False);
    int count = 0;
    XEvent event;
    while (XCheckWindowEvent(x_.display(), window_, ButtonPressMask, &event))
      ++count;
    return count;
  }

 private:
  X11Probe& x_;
  ::Window window_;
};

}  // namespace pelko::testing
