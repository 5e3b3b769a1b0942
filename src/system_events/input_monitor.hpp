#pragma once
// Tells the page when Caps Lock or Num Lock is toggled, when the panel's
// brightness changes, and when the user types (at most one pulse per 160 ms,
// only while the typing switch is on).
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/app_handle.hpp"
#include "system_events/input_watch.hpp"
#include "system_events/typing_pulse.hpp"

namespace pelko::system_events {

inline constexpr std::chrono::milliseconds kInputMonitorInterval{90};

// The brightness in percent, or none when it cannot be read.
using BrightnessReader = std::function<std::optional<std::uint8_t>()>;
// Wall-clock milliseconds since the Unix epoch; a clock before it reads 0.
using EpochClock = std::function<std::uint64_t()>;

std::uint64_t epoch_milliseconds_now();

// The panel's brightness from the system's backlight devices.
std::optional<std::uint8_t> read_laptop_brightness();

class InputMonitor {
 public:
  InputMonitor(framework::AppHandle app, std::unique_ptr<InputWatch> watch,
               BrightnessReader read_brightness, EpochClock now = epoch_milliseconds_now,
               const std::atomic<bool>& typing_enabled = TYPING_PULSE_ENABLED);

  // Takes the lock toggles and the brightness as they are, silently; a
  // brightness that cannot be read now is never polled.
  void baseline();
  // One check; brightness only on every third.
  void tick();

 private:
  void check_lock(const char* key, bool now, bool& known);
  void check_brightness();
  void check_typing();

  framework::AppHandle app_;
  std::unique_ptr<InputWatch> watch_;
  BrightnessReader read_brightness_;
  EpochClock now_;
  const std::atomic<bool>* typing_enabled_;

  std::uint32_t ticks_ = 0;
  LockKeys locks_;
  bool brightness_polling_ = false;
  std::uint8_t brightness_ = 0;
  std::uint64_t last_pulse_ms_ = 0;
};

}  // namespace pelko::system_events
