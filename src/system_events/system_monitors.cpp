// The monitors over the desktop's own sources.
#include "system_events/system_monitors.hpp"

#include "core/event_service.hpp"
#include "core/periodic_service.hpp"
#include "platform/sysfs/input_devices.hpp"
#include "system_events/device_monitor.hpp"
#include "system_events/input_monitor.hpp"

namespace pelko::system_events {

std::uint32_t query_raw_input_device_count() {
  // A failed count and a count of no devices both come out as 0.
  return platform::sysfs::count_input_devices("/sys").value_or(0);
}

DeviceSources system_device_sources() {
  // The first function is called here and returns the counter to use; the second is itself the
  // counter and is passed uncalled.
  return {watched_audio_endpoint_count(), query_raw_input_device_count};
}

ServiceThread start_input_monitor(framework::AppHandle app) {
  std::shared_ptr<InputWatch> watch = make_x11_input_watch();
  // The listener stays registered for the whole process, so it holds the watch weakly; a strong
  // pointer would keep the watch alive after its monitor is gone. Once it is gone, the lock gives
  // null and a switch wakes nobody.
  on_typing_pulse_switch([weak = std::weak_ptr<InputWatch>(watch)] {
    if (auto alive = weak.lock()) alive->wake();
  });
  return start_event_service(
      std::make_unique<InputMonitor>(std::move(app), std::move(watch), read_laptop_brightness));
}

ServiceThread start_device_monitor(framework::AppHandle app) {
  return start_periodic_service(DeviceMonitor(std::move(app), system_device_sources()),
                                kDeviceMonitorInterval);
}

}  // namespace pelko::system_events
