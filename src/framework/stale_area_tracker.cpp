#include "framework/stale_area_tracker.hpp"

#include <algorithm>

namespace pelko::framework {
namespace {

using Box = StaleAreaTracker::Box;
using Boxes = StaleAreaTracker::Boxes;

// Draws closer than this belong to one thing (a pet and its shadow, a
// bubble and the pet it speaks for).
constexpr int kGap = 32;
// Past this many apart things, everything counts as one: the figures stay
// cheap whatever the page draws.
constexpr std::size_t kMaxBoxes = 16;

void merge_into(Boxes& boxes, Box box) {
  // A grown box may now reach others: take them in until none is near.
  for (bool merged = true; merged;) {
    merged = false;
    for (auto it = boxes.begin(); it != boxes.end(); ++it) {
      if (!it->near(box, kGap)) continue;
      box.add(*it);
      boxes.erase(it);
      merged = true;
      break;
    }
  }
  boxes.push_back(box);
  if (boxes.size() > kMaxBoxes) {
    Box all = boxes.front();
    for (const Box& each : boxes)
      all.add(each);
    boxes = {all};
  }
}

}  // namespace

std::int64_t Box::area() const {
  return std::int64_t{right - left} * (bottom - top);
}

bool Box::near(const Box& other, int gap) const {
  return other.left < right + gap && left < other.right + gap && other.top < bottom + gap &&
         top < other.bottom + gap;
}

void Box::add(const Box& other) {
  left = std::min(left, other.left);
  top = std::min(top, other.top);
  right = std::max(right, other.right);
  bottom = std::max(bottom, other.bottom);
}

std::int64_t Box::overlap(const Box& other) const {
  const int width = std::min(right, other.right) - std::max(left, other.left);
  const int height = std::min(bottom, other.bottom) - std::max(top, other.top);
  return width > 0 && height > 0 ? std::int64_t{width} * height : 0;
}

void StaleAreaTracker::drawn(DrawnRect rect, Clock::time_point now) {
  if (rect.width <= 0 || rect.height <= 0) return;
  const Box box{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  merge_into(since_sweep_, box);
  if (current_.boxes.empty() || now - current_.start > kRecentWindow) {
    // The window before stays "now" for one more window, so what counts as
    // drawn now never falls to nothing while drawing goes on.
    previous_ = now - current_.start > 2 * kRecentWindow ? Window{} : std::move(current_);
    current_ = {now, {}};
  }
  merge_into(current_.boxes, box);
}

bool StaleAreaTracker::should_sweep(Clock::time_point now) const {
  if (swept_once_ && now - swept_at_ < kMinInterval) return false;
  // Merged, so no area counts twice.
  Boxes recent;
  for (const Window* window : {&current_, &previous_}) {
    if (now - window->start > 2 * kRecentWindow) continue;
    for (const Box& box : window->boxes)
      merge_into(recent, box);
  }
  std::int64_t stale = 0;
  for (const Box& drawn : since_sweep_) {
    std::int64_t still_drawn = 0;
    for (const Box& box : recent)
      still_drawn += drawn.overlap(box);
    stale += std::max<std::int64_t>(0, drawn.area() - still_drawn);
  }
  return stale >= kMinStaleArea;
}

void StaleAreaTracker::swept(Clock::time_point now) {
  since_sweep_.clear();
  swept_at_ = now;
  swept_once_ = true;
}

}  // namespace pelko::framework
