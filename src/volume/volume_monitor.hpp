#pragma once
// Tells the page when the master level or the mute state changes, whoever
// changed it. The first good reading is only remembered.
#include <chrono>
#include <functional>
#include <optional>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "volume/volume_state.hpp"

namespace pelko::volume {

inline constexpr const char* kVolumeChangedEvent = "volume-changed";
inline constexpr std::chrono::milliseconds kVolumeMonitorInterval{140};

class VolumeMonitor {
 public:
  using Reader = std::function<Expected<VolumeState>()>;

  VolumeMonitor(framework::AppHandle app, Reader read);

  // Remembers the current reading without announcing it.
  void baseline();
  // Reads again: the first good reading is remembered silently, a different
  // one is announced and remembered, a failed one is skipped.
  void tick();

 private:
  framework::AppHandle app_;
  Reader read_;
  std::optional<VolumeState> previous_;
};

// Starts the monitor on its own thread, over a connection that stays open
// (volume/volume_watch.hpp); the answer owns the thread.
[[nodiscard]] ServiceThread start_volume_monitor(framework::AppHandle app);

}  // namespace pelko::volume
