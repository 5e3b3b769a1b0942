#pragma once
// The page's switch for the typing reaction, shared with the input monitor.
#include <atomic>
#include <functional>

namespace pelko::system_events {

// Whether typing makes "typing-pulse" events; set by the page, read by the
// input monitor on every check. True at start.
inline std::atomic<bool> TYPING_PULSE_ENABLED{true};

// Stores the switch, then tells the listener: the input monitor, asleep on
// the keyboard's events, looks at the switch again at once.
void set_typing_pulse_enabled(bool enabled);

// One listener for the process, called on the storing thread.
void on_typing_pulse_switch(std::function<void()> listener);

}  // namespace pelko::system_events
