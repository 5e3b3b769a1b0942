// Telling when a transparent web view has left old pixels behind.
#include "framework/stale_area_tracker.hpp"

#include <algorithm>

namespace pelko::framework {

void StaleAreaTracker::drawn(DrawnRect rect, Clock::time_point now) {
  if (rect.width <= 0 || rect.height <= 0) return;
  if (swept_once_ && now - swept_at_ < kSweepEcho) return;
  const std::int64_t area = std::int64_t{rect.width} * rect.height;
  // The largest draw of the latest window; a draw after a quiet spell starts a
  // new window, so the figure never falls to nothing while drawing goes on.
  if (now - recent_window_start_ > kRecentWindow) {
    recent_window_start_ = now;
    recent_max_area_ = area;
  } else {
    recent_max_area_ = std::max(recent_max_area_, area);
  }
  if (!has_union_) {
    left_ = rect.x;
    top_ = rect.y;
    right_ = rect.x + rect.width;
    bottom_ = rect.y + rect.height;
    has_union_ = true;
    return;
  }
  left_ = std::min(left_, rect.x);
  top_ = std::min(top_, rect.y);
  right_ = std::max(right_, rect.x + rect.width);
  bottom_ = std::max(bottom_, rect.y + rect.height);
}

std::int64_t StaleAreaTracker::union_area() const {
  if (!has_union_) return 0;
  return std::int64_t{right_ - left_} * (bottom_ - top_);
}

bool StaleAreaTracker::should_sweep(Clock::time_point now) const {
  if (swept_once_ && now - swept_at_ < kMinInterval) return false;
  const std::int64_t area = union_area();
  return area >= kMinStaleArea && area >= 2 * recent_max_area_;
}

void StaleAreaTracker::swept(Clock::time_point now) {
  has_union_ = false;
  swept_at_ = now;
  swept_once_ = true;
}

}  // namespace pelko::framework
