#include "volume/volume_monitor.hpp"

#include <thread>

#include "core/thread.hpp"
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
  spawn_detached(
      [monitor = VolumeMonitor(std::move(app), read_volume)]() mutable {
        monitor.baseline();
        while (true) {
          std::this_thread::sleep_for(kVolumeMonitorInterval);
          monitor.tick();
        }
      },
      kServiceThreadStack);
}

}  // namespace pelko::volume
