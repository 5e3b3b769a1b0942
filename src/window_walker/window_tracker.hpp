#pragma once
// Pushes the walkable windows to the page whenever their set, order, places
// or sizes change: a listing after the desktop reports a change, compared by
// fingerprint. The first listing is always sent, also when it is empty.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "core/event_pace.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "window_walker/walkable_window.hpp"

namespace pelko::window_walker {

inline constexpr const char* kWalkableWindowsUpdatedEvent = "walkable-windows-updated";
// The first listing comes this long after the start; while the desktop keeps
// changing (a window dragged), one listing comes per interval.
inline constexpr std::chrono::milliseconds kWindowTrackerInterval{40};
// Without a change reported, a listing comes this long after the last one.
inline constexpr std::chrono::milliseconds kWindowTrackerQuietInterval{2000};

// Where the tracker's listings come from, and the changes of the desktop
// that may alter them. The list stays valid until the next call.
class WindowListing : public EventSource {
 public:
  virtual std::span<const WalkableWindow> list() = 0;
};

class WindowTracker {
 public:
  WindowTracker(framework::AppHandle app, std::shared_ptr<WindowListing> listing)
      : app_(std::move(app)), listing_(std::move(listing)) {}

  // One pass: list, fingerprint, and emit the list when the fingerprint
  // differs from the last one. A failed emission is not retried.
  void tick();

 private:
  framework::AppHandle app_;
  std::shared_ptr<WindowListing> listing_;
  std::uint64_t last_fingerprint_ = 0;
};

// The tracker as an event service (core/event_service.hpp): it sleeps on
// the listing's changes and paces its passes with an EventPace.
class WindowTrackerService {
 public:
  WindowTrackerService(framework::AppHandle app, std::shared_ptr<WindowListing> listing,
                       EventPace::Clock now = std::chrono::steady_clock::now);

  void step();
  void wake() { listing_->wake(); }

 private:
  std::shared_ptr<WindowListing> listing_;
  WindowTracker tracker_;
  EventPace pace_;
};

// Starts the tracker over the desktop's windows on its own thread, woken
// also when the ignore list changes; the answer owns the thread.
[[nodiscard]] ServiceThread start_window_tracker(framework::AppHandle app);

}  // namespace pelko::window_walker
