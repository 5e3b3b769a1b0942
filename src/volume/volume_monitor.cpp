#include "volume/volume_monitor.hpp"

#include "core/periodic_service.hpp"
#include "volume/pulse_endpoint.hpp"

namespace pelko::volume {

VolumeMonitor::VolumeMonitor(framework::AppHandle app, Reader read)
    : app_(std::move(app)), read_(std::move(read)) {}

void VolumeMonitor::baseline() {
  if (auto reading = read_()) previous_ = *reading;
}

void VolumeMonitor::tick() {
  auto reading = read_();
  if (!reading) return;
  if (!previous_) {
    previous_ = *reading;
    return;
  }
  if (*reading == *previous_) return;
  (void)app_.emit(kVolumeChangedEvent, Json(*reading));
  previous_ = *reading;
}

void start_volume_monitor(framework::AppHandle app) {
  start_periodic_service(VolumeMonitor(std::move(app), read_volume), kVolumeMonitorInterval);
}

}  // namespace pelko::volume
