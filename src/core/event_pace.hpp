#pragma once
// When a service that sleeps on the desktop's events does its work: at once
// on the first event after a quiet spell, then at most once per gap while
// events keep coming, the last of them included, and without events by a
// time of the service's choosing (a slow look for what no event reports).
// Portable: the waiting itself is the service's EventSource, so tests drive
// the pace with a scripted source and a fake clock.
#include <chrono>
#include <functional>
#include <optional>

namespace pelko {

// What a paced service sleeps on: the events of the desktop it watches, and
// wakes from other threads.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Waits for events that matter (only when watch holds), a wake() or the
  // end of the timeout (none: no end). True when such events came since the
  // last wait that watched, or a wake came.
  virtual bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) = 0;
  // Any thread: a wait in progress, or the next one, returns soon.
  virtual void wake() = 0;
};

class EventPace {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using TimePoint = std::chrono::steady_clock::time_point;

  // The first act comes first_delay after this, whatever happens meanwhile.
  EventPace(std::chrono::milliseconds gap, std::chrono::milliseconds first_delay, Clock now);

  // Waits on source as the pace asks; answers true when it is time to act
  // (then the caller acts and calls acted()), false when the wait ended
  // early (a wake that asks the owner to look at its stop, say) and the
  // caller only asks again. Without events the act comes at act_by (none:
  // never).
  bool wait(EventSource& source, std::optional<TimePoint> act_by);
  void acted();

  TimePoint last_act() const { return last_act_; }

 private:
  std::chrono::milliseconds gap_;
  Clock now_;
  bool pending_ = true;  // the first act is due once the first delay is over
  TimePoint last_act_;
  TimePoint quiet_until_;
};

}  // namespace pelko
