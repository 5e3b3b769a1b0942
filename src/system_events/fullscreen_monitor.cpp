// The full-screen monitor's looks, paced by the desktop's reports.
#include "system_events/fullscreen_monitor.hpp"

#include "core/event_service.hpp"
#include "system_events/event_payloads.hpp"

namespace pelko::system_events {

FullscreenMonitor::FullscreenMonitor(framework::AppHandle app,
                                     std::shared_ptr<FullscreenWatch> watch,
                                     FullscreenSink on_change, EventPace::Clock now)
    : app_(std::move(app)),
      watch_(std::move(watch)),
      on_change_(std::move(on_change)),
      pace_(kFullscreenLookGap, kFullscreenLookGap, std::move(now)) {}

void FullscreenMonitor::baseline() {
  fullscreen_ = watch_->fullscreen();
}

void FullscreenMonitor::tick() {
  const bool fullscreen = watch_->fullscreen();
  if (fullscreen == fullscreen_) return;
  // Stored before anyone is told, so the next look compares with this state and each change is
  // announced once.
  fullscreen_ = fullscreen;
  // The sink is optional, empty by default, and hears of the change before the page does.
  if (on_change_) on_change_(fullscreen);
  (void)app_.emit(kFullscreenChangedEvent, fullscreen);
}

void FullscreenMonitor::step() {
  // The quiet look is due 1200 ms after the last look, not after the last report. When the wait
  // answers false, this step ends without looking.
  if (!pace_.wait(*watch_, pace_.last_act() + kFullscreenQuietLook)) return;
  tick();
  // Marked after the look, so the gap and the next quiet look are both counted from here.
  pace_.acted();
}

ServiceThread start_fullscreen_monitor(framework::AppHandle app, FullscreenSink on_change) {
  return start_event_service(std::make_unique<FullscreenMonitor>(
      std::move(app), make_x11_fullscreen_watch(), std::move(on_change)));
}

}  // namespace pelko::system_events
