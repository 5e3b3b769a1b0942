// The monitor's change rule, and its start over the sound server's reports.
#include "volume/volume_monitor.hpp"

#include "core/event_service.hpp"
#include "volume/volume_watch.hpp"

namespace pelko::volume {

// Compares each reading with the last remembered one and emits an event when they differ.
// start_volume_monitor hands a VolumeWatch, which owns such a monitor and calls its tick, to the
// event service.
VolumeMonitor::VolumeMonitor(framework::AppHandle app, Reader read)
    : app_(std::move(app)), read_(std::move(read)) {}

void VolumeMonitor::baseline() {
  if (auto reading = read_()) previous_ = *reading;
}

void VolumeMonitor::tick() {
  auto reading = read_();
  // previous_ survives a failed reading, so the next good one is compared with the state before
  // the failure.
  if (!reading) return;
  if (!previous_) {
    previous_ = *reading;
    return;
  }
  if (*reading == *previous_) return;
  (void)app_.emit(kVolumeChangedEvent, Json(*reading));
  previous_ = *reading;
}

ServiceThread start_volume_monitor(framework::AppHandle app) {
  return start_event_service(std::make_unique<VolumeWatch>(std::move(app)));
}

}  // namespace pelko::volume
