// The watch's steps: when a reading is due and what a report changes.
#include "volume/volume_watch.hpp"

#include <pulse/error.h>

#include <algorithm>

#include "volume/pulse_endpoint.hpp"

namespace pelko::volume {

// Turns the sound server's reports about sinks and the server into ticks of the monitor. Each step
// sleeps in watch_, takes its news and ticks once a reading is due; reading_due_ carries that time
// from step to step. The monitor's reader calls back into read(), which uses the watch's own
// connection.
VolumeWatch::VolumeWatch(framework::AppHandle app)
    : watch_(static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK |
                                                 PA_SUBSCRIPTION_MASK_SERVER)),
      monitor_(std::move(app), [this] { return read(); }) {}

Expected<VolumeState> VolumeWatch::read() {
  platform::pulse::PulseConnection* connection = watch_.fresh_connection();
  if (connection == nullptr)
    return fail(platform::pulse::pulse_error_text(PA_ERR_CONNECTIONREFUSED));
  return read_volume_on(*connection);
}

void VolumeWatch::step(std::optional<std::chrono::milliseconds> longest) {
  using std::chrono::milliseconds;
  using std::chrono::steady_clock;
  std::optional<milliseconds> pause = longest;
  if (reading_due_) {
    // Rounding up keeps the wait from ending just short of the due time: 0.4 ms left becomes 1 ms,
    // not 0. A time already past gives 0.
    const auto left = std::max(
        milliseconds::zero(), std::chrono::ceil<milliseconds>(*reading_due_ - steady_clock::now()));
    pause = longest ? std::min(*longest, left) : left;
  }
  watch_.wait(pause);

  const auto now = steady_clock::now();
  switch (watch_.take_news()) {
    case platform::pulse::PulseWatch::News::Connected:
      reading_due_ = now;
      break;
    case platform::pulse::PulseWatch::News::Changed:
      // Later reports do not move a due time already set, so a steady stream of changes cannot
      // postpone the reading.
      if (!reading_due_) reading_due_ = now + kVolumeMonitorInterval;
      break;
    case platform::pulse::PulseWatch::News::None:
      break;
  }
  if (reading_due_ && now >= *reading_due_) {
    reading_due_.reset();
    monitor_.tick();
  }
}

}  // namespace pelko::volume
