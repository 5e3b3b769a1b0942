#pragma once
// Tells the page when audio playback devices or input devices come or go.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "framework/app_handle.hpp"

namespace pelko::system_events {

inline constexpr std::chrono::milliseconds kDeviceMonitorInterval{1200};

struct DeviceSources {
  // Active playback devices; none when they cannot be counted.
  std::function<std::optional<std::uint32_t>()> audio_count;
  // Input devices; 0 also when they cannot be counted.
  std::function<std::uint32_t()> input_count;
};

// The desktop's own sources.
DeviceSources system_device_sources();

class DeviceMonitor {
 public:
  DeviceMonitor(framework::AppHandle app, DeviceSources sources);

  // Takes the counts as they are, silently.
  void baseline();
  // One check of both.
  void tick();

 private:
  framework::AppHandle app_;
  DeviceSources sources_;
  std::optional<std::uint32_t> audio_;  // none until a count has worked
  std::uint32_t input_ = 0;             // 0 also after a failed count
};

}  // namespace pelko::system_events
