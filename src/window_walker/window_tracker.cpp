#include "window_walker/window_tracker.hpp"

#include <atomic>
#include <thread>

#include "core/thread.hpp"
#include "window_walker/fingerprint.hpp"
#include "window_walker/walkable_windows.hpp"

namespace pelko::window_walker {
namespace {

std::atomic<bool> tracker_active{false};

}  // namespace

void WindowTracker::tick() {
  const auto windows = listing_->list();
  const std::uint64_t fingerprint = window_list_fingerprint(windows);
  if (fingerprint == last_fingerprint_) return;
  last_fingerprint_ = fingerprint;
  Json payload = Json::array();
  for (const auto& window : windows)
    payload.push_back(window);
  (void)app_.emit(kWalkableWindowsUpdatedEvent, payload);
}

void start_window_tracker(framework::AppHandle app) {
  if (tracker_active.exchange(true)) return;
  WindowTracker tracker(std::move(app), make_desktop_window_listing());
  spawn_detached(
      [tracker = std::make_shared<WindowTracker>(std::move(tracker))] {
        for (;;) {
          std::this_thread::sleep_for(kWindowTrackerInterval);
          tracker->tick();
        }
      },
      kServiceThreadStack);
}

}  // namespace pelko::window_walker
