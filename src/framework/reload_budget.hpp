#pragma once
// How often a page whose web process ended may be loaded anew: at most
// kReloads times in any kWindow, so a page that brings its process down as
// soon as it runs cannot keep the machine busy reloading it. A reload beyond
// that waits until the window allows it; it is never dropped.
#include <chrono>
#include <cstddef>
#include <deque>

namespace pelko::framework {

class ReloadBudget {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr std::size_t kReloads = 3;
  static constexpr std::chrono::seconds kWindow{60};

  // When the next reload may happen: now, or later when the budget is spent.
  Clock::time_point next_allowed(Clock::time_point now) const;
  // A reload happened at now.
  void spend(Clock::time_point now);

 private:
  std::deque<Clock::time_point> recent_;  // the reloads within the last window, oldest first
};

}  // namespace pelko::framework
