// The device monitor's pass: devices come or go.
#include "system_events/device_monitor.hpp"

#include "system_events/event_payloads.hpp"

namespace pelko::system_events {
namespace {

DeviceEventPayload device_change(std::uint32_t before, std::uint32_t now, const char* name,
                                 const char* category) {
  return {now > before ? "connected" : "disconnected", name, category};
}

}  // namespace

DeviceMonitor::DeviceMonitor(framework::AppHandle app, DeviceSources sources)
    : app_(std::move(app)), sources_(std::move(sources)) {}

void DeviceMonitor::baseline() {
  audio_ = sources_.audio_count();
  input_ = sources_.input_count();
}

void DeviceMonitor::tick() {
  // A failed audio count changes nothing; the first good one is only taken.
  if (auto audio = sources_.audio_count()) {
    if (audio_ && *audio_ != *audio) {
      (void)app_.emit(kDeviceEvent, device_change(*audio_, *audio, "Audio Device", "audio"));
    }
    audio_ = audio;
  }
  // A failed input count reads 0, and a count after 0 is only taken.
  const std::uint32_t input = sources_.input_count();
  if (input != input_ && input_ != 0) {
    (void)app_.emit(kDeviceEvent, device_change(input_, input, "USB Device", "usb"));
  }
  input_ = input;
}

}  // namespace pelko::system_events
