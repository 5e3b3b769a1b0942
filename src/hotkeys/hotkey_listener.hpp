#pragma once
// Takes the seven shortcuts from the whole desktop and tells the page each
// time one is pressed ("hotkey-triggered" with its action; holding it down
// repeats at the keyboard's rate). A shortcut another program already holds
// is reported once as "hotkey-conflict" with its combination and stays off.
#include <X11/Xlib.h>

#include <vector>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"

namespace pelko::hotkeys {

// An event service (core/event_service.hpp) over its thread's own X
// connection. Without an X server to ask it ends at once; a connection lost
// later parks the thread until it is stopped, so the shortcuts stop and the
// program goes on.
class HotkeyListener {
 public:
  explicit HotkeyListener(framework::AppHandle app);
  ~HotkeyListener();
  HotkeyListener(const HotkeyListener&) = delete;
  HotkeyListener& operator=(const HotkeyListener&) = delete;

  // Takes the shortcuts; false without an X server.
  bool baseline();
  // Waits for key presses (or wake()) and announces the shortcuts among them.
  void step();
  // Any thread: a step that waits returns soon.
  void wake();

 private:
  struct Grabbed {
    KeyCode code;
    unsigned mask;  // X modifier state, lock modifiers left out
    int id;
  };

  framework::AppHandle app_;
  Display* display_ = nullptr;
  unsigned significant_mask_ = 0;
  std::vector<Grabbed> grabbed_;
  int wake_fd_;
};

// Starts the listener on its own thread; the answer owns the thread, and the
// shortcuts are given back when it ends (with its X connection).
[[nodiscard]] ServiceThread start_hotkey_listener(framework::AppHandle app);

}  // namespace pelko::hotkeys
