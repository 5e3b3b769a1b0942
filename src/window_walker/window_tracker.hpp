#pragma once
// Pushes the walkable windows to the page whenever their set, order, places
// or sizes change: a listing every 40 ms, compared by fingerprint. The first
// listing is always sent, also when it is empty.
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "window_walker/walkable_window.hpp"

namespace pelko::window_walker {

inline constexpr const char* kWalkableWindowsUpdatedEvent = "walkable-windows-updated";
inline constexpr std::chrono::milliseconds kWindowTrackerInterval{40};

// Where the tracker's listings come from. The list stays valid until the
// next call.
class WindowListing {
 public:
  virtual ~WindowListing() = default;
  virtual std::span<const WalkableWindow> list() = 0;
};

class WindowTracker {
 public:
  WindowTracker(framework::AppHandle app, std::unique_ptr<WindowListing> listing)
      : app_(std::move(app)), listing_(std::move(listing)) {}

  // One pass: list, fingerprint, and emit the list when the fingerprint
  // differs from the last one. A failed emission is not retried.
  void tick();

 private:
  framework::AppHandle app_;
  std::unique_ptr<WindowListing> listing_;
  std::uint64_t last_fingerprint_ = 0;
};

// Starts the tracker over the desktop's windows as a periodic service on its
// own thread; the answer owns the thread.
[[nodiscard]] ServiceThread start_window_tracker(framework::AppHandle app);

}  // namespace pelko::window_walker
