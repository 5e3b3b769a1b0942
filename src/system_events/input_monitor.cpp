// The input monitor's pass: lock keys, brightness and typing pulses.
#include "system_events/input_monitor.hpp"

#include "platform/sysfs/backlight.hpp"
#include "system_events/event_payloads.hpp"

namespace pelko::system_events {
namespace {

// Hits closer than this to the last pulse make none.
constexpr std::uint64_t kMinPulseGapMs = 160;

}  // namespace

std::uint64_t epoch_milliseconds_now() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::uint64_t>(ms);
}

std::optional<std::uint8_t> read_laptop_brightness() {
  return platform::sysfs::read_backlight_percent("/sys");
}

InputMonitor::InputMonitor(framework::AppHandle app, std::shared_ptr<InputWatch> watch,
                           BrightnessReader read_brightness, EpochClock now,
                           const std::atomic<bool>& typing_enabled, EventPace::Clock steady_now)
    : app_(std::move(app)),
      watch_(std::move(watch)),
      read_brightness_(std::move(read_brightness)),
      now_(std::move(now)),
      typing_enabled_(&typing_enabled),
      steady_now_(steady_now),
      // Every key event is looked at as it comes: the pulses keep their own gap.
      pace_(std::chrono::milliseconds(0), std::chrono::milliseconds(0), std::move(steady_now)) {}

void InputMonitor::baseline() {
  locks_ = watch_->lock_keys();
  if (auto percent = read_brightness_()) {
    brightness_polling_ = true;
    brightness_ = *percent;
  }
  next_brightness_ = steady_now_() + kBrightnessInterval;
  watch_->watch_typing(typing_enabled_->load(std::memory_order_relaxed));
}

void InputMonitor::tick() {
  const LockKeys now = watch_->lock_keys();
  check_lock("CAPS", now.caps, locks_.caps);
  check_lock("NUM", now.num, locks_.num);
  if (brightness_polling_ && steady_now_() >= next_brightness_) {
    next_brightness_ = steady_now_() + kBrightnessInterval;
    check_brightness();
  }
  check_typing();
}

void InputMonitor::step() {
  std::optional<EventPace::TimePoint> check_at = held_hit_until_;
  if (brightness_polling_ && (!check_at || next_brightness_ < *check_at))
    check_at = next_brightness_;
  if (!pace_.wait(*watch_, check_at)) return;
  tick();
  pace_.acted();
}

void InputMonitor::check_lock(const char* key, bool now, bool& known) {
  if (now == known) return;
  known = now;
  (void)app_.emit(kLockKeyChangedEvent, LockKeyPayload{key, now});
}

void InputMonitor::check_brightness() {
  auto percent = read_brightness_();
  if (!percent) {
    brightness_polling_ = false;  // a panel that stopped answering is not asked again
    return;
  }
  if (*percent == brightness_) return;
  brightness_ = *percent;
  (void)app_.emit(kBrightnessChangedEvent, BrightnessPayload{*percent});
}

// A hit too close to the last pulse is held until the gap is over and then
// pulses, as a check made a moment later would have seen it; so typing faster
// than the gap pulses once per gap.
void InputMonitor::check_typing() {
  const bool enabled = typing_enabled_->load(std::memory_order_relaxed);
  watch_->watch_typing(enabled);
  const bool hit = enabled && (watch_->take_typing_hit() || held_hit_until_);
  held_hit_until_.reset();
  if (!hit) return;
  const std::uint64_t now = now_();
  // A clock set back makes no gap until it has passed the last pulse again;
  // a hit meanwhile is used up.
  if (now < last_pulse_ms_) return;
  const std::uint64_t gap = now - last_pulse_ms_;
  if (gap < kMinPulseGapMs) {
    held_hit_until_ = steady_now_() + std::chrono::milliseconds(kMinPulseGapMs - gap);
    return;
  }
  last_pulse_ms_ = now;
  (void)app_.emit(kTypingPulseEvent, nullptr);
}

}  // namespace pelko::system_events
