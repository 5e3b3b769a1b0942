#pragma once
#include <atomic>

namespace pelko::system_events {

// Whether typing makes "typing-pulse" events; set by the page, read by the
// input monitor on every tick. True at start.
inline std::atomic<bool> TYPING_PULSE_ENABLED{true};

}  // namespace pelko::system_events
