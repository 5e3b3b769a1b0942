#pragma once
// The two monitors of the desktop's state over the desktop's own sources,
// and the readings the device and full-screen monitors take.
#include <cstdint>
#include <functional>
#include <optional>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"

namespace pelko::system_events {

// Each starts its monitor on its own thread (the input monitor as an event
// service woken by the typing switch, the device monitor as a periodic
// one); the answer owns the thread. The full-screen monitor has its own
// start (fullscreen_monitor.hpp).
[[nodiscard]] ServiceThread start_input_monitor(framework::AppHandle app);
[[nodiscard]] ServiceThread start_device_monitor(framework::AppHandle app);

// Playback devices (sound server sinks) whose active port is not known to be
// unplugged; none without a sound server.
std::optional<std::uint32_t> query_audio_endpoint_count();
// The same count over a connection that stays open, for one thread: the
// sinks are counted again only after the server reported a change of its
// sinks or cards, or after a new connection. While the server is away it
// counts nothing and tries again, less and less often.
std::function<std::optional<std::uint32_t>()> watched_audio_endpoint_count();

// Input devices the kernel knows; 0 when they cannot be counted.
std::uint32_t query_raw_input_device_count();

// Whether another program's window is full screen in front (our own windows
// never are), over this thread's X connection; false without one.
bool is_fullscreen_app_active();

}  // namespace pelko::system_events
