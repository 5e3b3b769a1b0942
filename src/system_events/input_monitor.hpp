#pragma once
// Tells the page when Caps Lock or Num Lock is toggled, when the panel's
// brightness changes, and when the user types (at most one pulse per 160 ms,
// only while the typing switch is on). It sleeps on the keyboard's events
// and wakes for them at once; the brightness is read every 270 ms while
// there is a panel to read, and a typing hit that came too soon after a
// pulse wakes it when the 160 ms are over.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/event_pace.hpp"
#include "framework/app_handle.hpp"
#include "system_events/input_watch.hpp"
#include "system_events/typing_pulse.hpp"

namespace pelko::system_events {

inline constexpr std::chrono::milliseconds kBrightnessInterval{270};

// The brightness in percent, or none when it cannot be read.
using BrightnessReader = std::function<std::optional<std::uint8_t>()>;
// Wall-clock milliseconds since the Unix epoch; a clock before it reads 0.
using EpochClock = std::function<std::uint64_t()>;

std::uint64_t epoch_milliseconds_now();

// The panel's brightness from the system's backlight devices.
std::optional<std::uint8_t> read_laptop_brightness();

class InputMonitor {
 public:
  InputMonitor(framework::AppHandle app, std::shared_ptr<InputWatch> watch,
               BrightnessReader read_brightness, EpochClock now = epoch_milliseconds_now,
               const std::atomic<bool>& typing_enabled = TYPING_PULSE_ENABLED,
               EventPace::Clock steady_now = std::chrono::steady_clock::now);

  // Takes the lock toggles and the brightness as they are, silently; a
  // brightness that cannot be read now is never polled.
  void baseline();
  // One check of the keys; of the brightness too once its interval is over.
  void tick();
  // An event service's step (core/event_service.hpp): waits for the keys,
  // a wake or the next brightness reading, then checks.
  void step();
  void wake() { watch_->wake(); }

 private:
  void check_lock(const char* key, bool now, bool& known);
  void check_brightness();
  void check_typing();

  framework::AppHandle app_;
  std::shared_ptr<InputWatch> watch_;
  BrightnessReader read_brightness_;
  EpochClock now_;
  const std::atomic<bool>* typing_enabled_;
  EventPace::Clock steady_now_;
  EventPace pace_;

  EventPace::TimePoint next_brightness_;
  LockKeys locks_;
  bool brightness_polling_ = false;
  std::uint8_t brightness_ = 0;
  std::uint64_t last_pulse_ms_ = 0;
  std::optional<EventPace::TimePoint> held_hit_until_;  // a hit waiting for the gap
};

}  // namespace pelko::system_events
