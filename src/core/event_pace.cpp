// The pace of a service that sleeps on events.
#include "core/event_pace.hpp"

namespace pelko {
namespace {

std::chrono::milliseconds until(EventPace::TimePoint from, EventPace::TimePoint to) {
  return std::chrono::ceil<std::chrono::milliseconds>(to - from);
}

}  // namespace

EventPace::EventPace(std::chrono::milliseconds gap, std::chrono::milliseconds first_delay,
                     Clock now)
    : gap_(gap), now_(std::move(now)) {
  last_act_ = now_();
  quiet_until_ = last_act_ + first_delay;
}

// While nothing is pending the events are watched, also right after an act.
// Once one came within the gap after an act, they are not: what the desktop
// does meanwhile waits in the queue and is taken in one go when the gap is
// over.
bool EventPace::wait(EventSource& source, std::optional<TimePoint> act_by) {
  const auto now = now_();
  if (!pending_) {
    if (!act_by || now < *act_by) {
      const auto timeout = act_by ? std::optional(until(now, *act_by)) : std::nullopt;
      pending_ = source.wait(timeout, true);
    }
    pending_ = pending_ || (act_by && now_() >= *act_by);
  } else if (now < quiet_until_) {
    (void)source.wait(until(now, quiet_until_), false);
  }
  return pending_ && now_() >= quiet_until_;
}

void EventPace::acted() {
  pending_ = false;
  last_act_ = now_();
  quiet_until_ = last_act_ + gap_;
}

}  // namespace pelko
