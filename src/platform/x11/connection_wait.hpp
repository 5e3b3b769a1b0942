#pragma once
// Sleeping on a thread's own X connection until the server sends something,
// another thread wakes the sleeper, or a timeout ends: the waiting half of
// an EventSource (core/event_pace.hpp) over X.
#include <X11/Xlib.h>

#include <chrono>
#include <functional>
#include <optional>

namespace pelko::platform::x11 {

class ConnectionWait {
 public:
  ConnectionWait();
  ~ConnectionWait();
  ConnectionWait(const ConnectionWait&) = delete;
  ConnectionWait& operator=(const ConnectionWait&) = delete;

  // On the connection's thread. drain takes in what the server has sent so
  // far without waiting for more, and answers whether any of it matters.
  // Waits for the server (only when display is given), a wake() or the end
  // of the timeout (none: no end); answers whether what came matters or a
  // wake came. Events already queued answer at once.
  bool wait(Display* display, std::optional<std::chrono::milliseconds> timeout,
            const std::function<bool()>& drain);

  // Any thread: a wait in progress, or the next one, returns soon.
  void wake();
  // False when the system gave no eventfd: waits then end only by the
  // server or the timeout, and wake() does nothing.
  bool can_wake() const { return wake_fd_ >= 0; }

 private:
  int wake_fd_;
};

}  // namespace pelko::platform::x11
