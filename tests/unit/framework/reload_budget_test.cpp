// Reloads of a page whose web process ended: a few a minute, none dropped.
#include "framework/reload_budget.hpp"

#include <gtest/gtest.h>

namespace pelko::framework {
namespace {

using namespace std::chrono_literals;
using Clock = ReloadBudget::Clock;

TEST(ReloadBudget, ThreeAtOnceThenTheFourthWaitsForTheFirstToLeaveTheMinute) {
  ReloadBudget budget;
  const Clock::time_point t0{};
  EXPECT_EQ(budget.next_allowed(t0), t0);
  budget.spend(t0);
  budget.spend(t0 + 1s);
  budget.spend(t0 + 2s);
  EXPECT_EQ(budget.next_allowed(t0 + 3s), t0 + 60s);
  EXPECT_EQ(budget.next_allowed(t0 + 60s), t0 + 60s);
  // Spent when it was allowed: the next waits for the second of the first three.
  budget.spend(t0 + 60s);
  EXPECT_EQ(budget.next_allowed(t0 + 60s), t0 + 61s);
}

TEST(ReloadBudget, SpreadOutReloadsNeverWait) {
  ReloadBudget budget;
  Clock::time_point now{};
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(budget.next_allowed(now), now) << i;
    budget.spend(now);
    now += 21s;
  }
}

}  // namespace
}  // namespace pelko::framework
