#pragma once
// The page's switch for the typing reaction, shared with the input monitor.
#include <atomic>

namespace pelko::system_events {

// Whether typing makes "typing-pulse" events; set by the page, read by the
// input monitor on every tick. True at start.
inline std::atomic<bool> TYPING_PULSE_ENABLED{true};

inline void set_typing_pulse_enabled(bool enabled) {
  TYPING_PULSE_ENABLED.store(enabled, std::memory_order_relaxed);
}

}  // namespace pelko::system_events
