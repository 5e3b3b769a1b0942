// The tracker's pass, and its start over the desktop's windows.
#include "window_walker/window_tracker.hpp"

#include "core/event_service.hpp"
#include "window_walker/fingerprint.hpp"
#include "window_walker/ignore_list.hpp"
#include "window_walker/walkable_windows.hpp"

namespace pelko::window_walker {

// Runs the walkable-window tracker: each step waits on the listing, then tick lists the windows
// and emits them only if their fingerprint differs from the last one. The service, its tracker and
// the ignore-list callback refer to one listing, so a wake from the callback reaches the object
// the service waits on.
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

// listing_ is declared before tracker_, so it takes its copy before the move.
WindowTrackerService::WindowTrackerService(framework::AppHandle app,
                                           std::shared_ptr<WindowListing> listing,
                                           EventPace::Clock now)
    : listing_(listing),
      tracker_(std::move(app), std::move(listing)),
      pace_(kWindowTrackerInterval, kWindowTrackerInterval, std::move(now)) {}

void WindowTrackerService::step() {
  if (!pace_.wait(*listing_, pace_.last_act() + kWindowTrackerQuietInterval)) return;
  tracker_.tick();
  pace_.acted();
}

ServiceThread start_window_tracker(framework::AppHandle app) {
  std::shared_ptr<WindowListing> listing = make_desktop_window_listing();
  // Held weakly, so the callback cannot prolong the listing's life.
  on_window_ignore_list_change([weak = std::weak_ptr<WindowListing>(listing)] {
    if (auto alive = weak.lock()) alive->wake();
  });
  return start_event_service(
      std::make_unique<WindowTrackerService>(std::move(app), std::move(listing)));
}

}  // namespace pelko::window_walker
