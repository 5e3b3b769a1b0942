#include "volume/volume_monitor.hpp"

#include "core/thread.hpp"
#include "volume/volume_watch.hpp"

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
  spawn_service_thread([app = std::move(app)] {
    VolumeWatch watch(app);
    for (;;)
      watch.step();
  });
}

}  // namespace pelko::volume
