// The tracker's pass, and its start over the desktop's windows.
#include "window_walker/window_tracker.hpp"

#include "core/periodic_service.hpp"
#include "window_walker/fingerprint.hpp"
#include "window_walker/walkable_windows.hpp"

namespace pelko::window_walker {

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

ServiceThread start_window_tracker(framework::AppHandle app) {
  return start_periodic_service(WindowTracker(std::move(app), make_desktop_window_listing()),
                                kWindowTrackerInterval);
}

}  // namespace pelko::window_walker
