// Telling when a transparent web view has left old pixels behind.
#include "framework/software_drawing/stale_area_tracker.hpp"

#include <algorithm>

namespace pelko::framework::software_drawing {

// Keeps the time each cell of the view was last drawn and tells from those times when a full
// repaint is due. drawn stamps the cells, growing the grid when needed, and widens the box of
// cells touched since the last sweep; the two questions scan only that box. The caller reports its
// repaint through swept, after which the next drawing starts a new box.
void StaleAreaTracker::grow_to(int columns, int rows) {
  if (columns <= columns_ && rows <= rows_) return;
  const int new_columns = std::max(columns, columns_);
  const int new_rows = std::max(rows, rows_);
  std::vector<Clock::time_point> grown(static_cast<std::size_t>(new_columns) * new_rows);
  // Copied row by row, since a wider grid moves the start of every row but the first.
  for (int y = 0; y < rows_; ++y)
    std::copy_n(last_drawn_.begin() + static_cast<std::ptrdiff_t>(y) * columns_, columns_,
                grown.begin() + static_cast<std::ptrdiff_t>(y) * new_columns);
  last_drawn_ = std::move(grown);
  columns_ = new_columns;
  rows_ = new_rows;
}

void StaleAreaTracker::drawn(DrawnRect rect, Clock::time_point now) {
  if (rect.width <= 0 || rect.height <= 0) return;
  // Nothing is drawn left of or above the view.
  const int left = std::max(rect.x, 0) / kCell;
  const int top = std::max(rect.y, 0) / kCell;
  // The last cell is included: x 4 and width 8 cover pixels 4 to 11, so cells 0 and 1.
  const int right = std::max(rect.x + rect.width - 1, 0) / kCell;
  const int bottom = std::max(rect.y + rect.height - 1, 0) / kCell;
  grow_to(right + 1, bottom + 1);
  for (int y = top; y <= bottom; ++y) {
    const auto row = last_drawn_.begin() + static_cast<std::ptrdiff_t>(y) * columns_;
    std::fill(row + left, row + right + 1, now);
  }
  if (!pending_) {
    since_sweep_ = {left, top, right, bottom};
  } else {
    since_sweep_.left = std::min(since_sweep_.left, left);
    since_sweep_.top = std::min(since_sweep_.top, top);
    since_sweep_.right = std::max(since_sweep_.right, right);
    since_sweep_.bottom = std::max(since_sweep_.bottom, bottom);
  }
  pending_ = true;
}

bool StaleAreaTracker::any_since_sweep(const std::function<bool(Clock::time_point)>& counts) const {
  if (!pending_) return false;
  for (int y = since_sweep_.top; y <= since_sweep_.bottom; ++y) {
    const auto row = last_drawn_.begin() + static_cast<std::ptrdiff_t>(y) * columns_;
    for (auto at = row + since_sweep_.left; at <= row + since_sweep_.right; ++at) {
      // The box also spans cells between separate drawings, whose older stamps must not count.
      if (*at > swept_at_ && counts(*at)) return true;
    }
  }
  return false;
}

bool StaleAreaTracker::should_sweep(Clock::time_point now) const {
  if (swept_once_ && now - swept_at_ < kMinInterval) return false;
  // Rounds up to whole cells: (2304 + 63) / 64 gives 36.
  const auto cells_needed = (kMinStaleArea + kCell * kCell - 1) / (kCell * kCell);
  std::int64_t left_behind = 0;
  // Drawn since the last sweep, and not lately.
  return any_since_sweep([&](Clock::time_point at) {
    // Counts as it scans and turns true at the last cell needed, which ends the scan early.
    return now - at > kRecentWindow && ++left_behind >= cells_needed;
  });
}

bool StaleAreaTracker::worth_another_look(Clock::time_point now) const {
  if (!pending_) return false;
  // should_sweep says no for now, but time alone may change that.
  if (swept_once_ && now - swept_at_ < kMinInterval) return true;
  return any_since_sweep([&](Clock::time_point at) { return now - at <= kRecentWindow; });
}

void StaleAreaTracker::swept(Clock::time_point now) {
  swept_at_ = now;
  swept_once_ = true;
  // The stamps can stay: those not later than swept_at_ no longer count.
  pending_ = false;
}

}  // namespace pelko::framework::software_drawing
