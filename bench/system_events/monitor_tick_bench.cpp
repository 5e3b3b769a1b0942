// One check of each desktop monitor against the real X server and sound
// server; run inside scripts/desktop-sandbox. The input monitor checks on
// every key the user types, so its check must stay a few cheap calls.
#include <benchmark/benchmark.h>

#include "framework/app_handle.hpp"
#include "platform/x11/display.hpp"
#include "system_events/device_monitor.hpp"
#include "system_events/fullscreen_monitor.hpp"
#include "system_events/input_monitor.hpp"

namespace {

using namespace pelko;

class DiscardingHost final : public framework::AppHost {
 public:
  std::shared_ptr<framework::Window> get_window(std::string_view) override { return nullptr; }
  Expected<void> emit_serialized(std::string_view, std::string) override { return {}; }
  void exit(int) override {}
  framework::Runtime& runtime() override { return runtime_; }
  std::optional<std::filesystem::path> app_local_data_dir() override { return {}; }
  std::optional<std::filesystem::path> app_data_dir() override { return {}; }
  Expected<void> create_tray(framework::TrayMenu) override { return {}; }

 private:
  framework::Runtime runtime_{1};
};

framework::AppHandle discarding_app() {
  return framework::AppHandle(std::make_shared<DiscardingHost>());
}

void InputMonitorTick(benchmark::State& state) {
  if (platform::x11::thread_display() == nullptr) return state.SkipWithError("no X display");
  std::atomic<bool> typing{true};
  system_events::InputMonitor monitor(discarding_app(), system_events::make_x11_input_watch(),
                                      system_events::read_laptop_brightness,
                                      system_events::epoch_milliseconds_now, typing);
  monitor.baseline();
  for (auto _ : state)
    monitor.tick();
}
BENCHMARK(InputMonitorTick);

void DeviceMonitorTick(benchmark::State& state) {
  if (platform::x11::thread_display() == nullptr) return state.SkipWithError("no X display");
  system_events::DeviceMonitor monitor(discarding_app(), system_events::system_device_sources());
  monitor.baseline();
  for (auto _ : state)
    monitor.tick();
}
BENCHMARK(DeviceMonitorTick)->Unit(benchmark::kMillisecond);

// The full-screen monitor looks on every report of the active window (at
// most once per gap while it is dragged about).
void FullscreenMonitorTick(benchmark::State& state) {
  if (platform::x11::thread_display() == nullptr) return state.SkipWithError("no X display");
  system_events::FullscreenMonitor monitor(discarding_app(),
                                           system_events::make_x11_fullscreen_watch(), {});
  monitor.baseline();
  for (auto _ : state)
    monitor.tick();
}
BENCHMARK(FullscreenMonitorTick);

}  // namespace
