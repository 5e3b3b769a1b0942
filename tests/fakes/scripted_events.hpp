#pragma once
// An EventSource played from a script: the times (ms on a fake clock) at
// which events that matter come and at which other threads wake the waiter.
// Each wait moves the clock to what ends it; the service's own reads take
// the events that have come by then, as reads of the desktop do.
#include <chrono>
#include <climits>
#include <set>

#include "core/event_pace.hpp"

namespace pelko::testing {

class ScriptedEvents final : public EventSource {
 public:
  explicit ScriptedEvents(std::set<int> events, std::set<int> wakes = {})
      : events_(std::move(events)), wakes_(std::move(wakes)) {}

  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    if (watch && take(events_, now)) return true;
    int next = wakes_.empty() ? INT_MAX : *wakes_.begin();
    if (watch && !events_.empty()) next = std::min(next, *events_.begin());
    now = timeout ? std::min(next, now + int(timeout->count())) : next;
    const bool woken = take(wakes_, now);
    return (watch && take(events_, now)) || woken;
  }
  void wake() override { wakes_.insert(now); }

  // A read of the desktop: answers whether events came since the last one.
  bool read() { return take(events_, now); }

  EventPace::Clock clock() const {
    return [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(now)); };
  }

  int now = 0;

 private:
  static bool take(std::set<int>& times, int until) {
    const bool any = !times.empty() && *times.begin() <= until;
    times.erase(times.begin(), times.upper_bound(until));
    return any;
  }
  std::set<int> events_;
  std::set<int> wakes_;
};

}  // namespace pelko::testing
