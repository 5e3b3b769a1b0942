// The typing switch and whom it wakes.
#include "system_events/typing_pulse.hpp"

#include <mutex>

namespace pelko::system_events {
namespace {

struct SwitchListener {
  std::mutex mutex;
  std::function<void()> call;
};

SwitchListener& switch_listener() {
  // Built on first use, which the language makes thread-safe.
  static SwitchListener listener;
  return listener;
}

}  // namespace

void set_typing_pulse_enabled(bool enabled) {
  TYPING_PULSE_ENABLED.store(enabled, std::memory_order_relaxed);
  // The listener is copied under the lock and called after it is released, so a listener may
  // register another one without deadlocking on the mutex.
  std::function<void()> listener;
  {
    std::lock_guard lock(switch_listener().mutex);
    listener = switch_listener().call;
  }
  if (listener) listener();
}

void on_typing_pulse_switch(std::function<void()> listener) {
  std::lock_guard lock(switch_listener().mutex);
  // Replaces the earlier listener; an empty function leaves nobody to tell.
  switch_listener().call = std::move(listener);
}

}  // namespace pelko::system_events
