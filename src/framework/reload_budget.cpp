// Counting page reloads within the window of time that limits them.
#include "framework/reload_budget.hpp"

namespace pelko::framework {

ReloadBudget::Clock::time_point ReloadBudget::next_allowed(Clock::time_point now) const {
  if (recent_.size() < kReloads) return now;
  // The oldest of the last kReloads must have left the window.
  const auto allowed = recent_[recent_.size() - kReloads] + kWindow;
  return allowed > now ? allowed : now;
}

void ReloadBudget::spend(Clock::time_point now) {
  recent_.push_back(now);
  while (recent_.size() > kReloads)
    recent_.pop_front();
}

}  // namespace pelko::framework
