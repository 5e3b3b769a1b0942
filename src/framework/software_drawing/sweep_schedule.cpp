// When a transparent web view's store is rebuilt.
#include "framework/software_drawing/sweep_schedule.hpp"

#include <algorithm>

namespace pelko::framework::software_drawing {

void SweepSchedule::drawn(DrawnRect rect, Clock::time_point now) {
  if (rect.width <= 0 || rect.height <= 0) return;
  tracker_.drawn(rect, now);
}

void SweepSchedule::moving(bool moving, Clock::time_point now) {
  moving_ = moving;
  // Only an end opens the settle window. A new start leaves an open one in place, and next() holds
  // it back through moving_.
  if (!moving) settle_until_ = now + kSettleWindow;
}

void SweepSchedule::shown(Clock::time_point) {
  shown_ = true;
}

void SweepSchedule::rebuilt(Clock::time_point now) {
  tracker_.swept(now);
  rebuilt_at_ = now;
  shown_ = false;
  settle_until_.reset();
}

std::optional<SweepSchedule::Clock::time_point> SweepSchedule::next(Clock::time_point now) const {
  // With a rebuild at 1000 ms, a call at 1030 gives 1080 and a call at 1200 gives 1200.
  const auto earliest = rebuilt_at_ ? std::max(now, *rebuilt_at_ + kMinGap) : now;
  if (shown_) return earliest;
  if (!tracker_.pending() || moving_) return std::nullopt;
  // Inside the window, pending drawing is enough for a rebuild, whatever should_sweep would
  // answer.
  if (settle_until_ && now <= *settle_until_) return earliest;
  if (tracker_.should_sweep(now)) return earliest;
  if (tracker_.worth_another_look(now)) return now + kLookEvery;
  return std::nullopt;
}

}  // namespace pelko::framework::software_drawing
