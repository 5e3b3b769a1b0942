#pragma once
// The volume monitor over a connection to the sound server that stays open,
// as an event service (core/event_service.hpp). Nothing is read while
// nothing changes: the first change the server reports makes a reading one
// monitor interval later (so a change undone within it is no change, and a
// change is announced no later than a poll would), and every new connection
// makes a reading at once (the first one is the silent baseline).
#include <chrono>
#include <optional>

#include "framework/app_handle.hpp"
#include "platform/pulse/watch.hpp"
#include "volume/volume_monitor.hpp"

namespace pelko::volume {

class VolumeWatch {
 public:
  explicit VolumeWatch(framework::AppHandle app);
  VolumeWatch(const VolumeWatch&) = delete;
  VolumeWatch& operator=(const VolumeWatch&) = delete;

  // Waits at most longest (none: until something happens or wake()) and
  // handles what came: a report, a due reading, a connection attempt.
  void step(std::optional<std::chrono::milliseconds> longest = std::nullopt);
  // Any thread: a step that waits returns soon.
  void wake() { watch_.wake(); }

 private:
  Expected<VolumeState> read();

  platform::pulse::PulseWatch watch_;
  VolumeMonitor monitor_;
  std::optional<std::chrono::steady_clock::time_point> reading_due_;
};

}  // namespace pelko::volume
