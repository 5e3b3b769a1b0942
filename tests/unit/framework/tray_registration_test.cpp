// When the tray item asks its watcher again, and when its indicator is built anew.
#include "framework/tray_registration.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace pelko::framework {
namespace {

using namespace std::chrono_literals;
using Step = TrayRegistration::Step;

TEST(TrayRegistration, ChecksOnlyWhileAWatcherIsThereAndTheItemIsNotRegistered) {
  TrayRegistration registration;
  EXPECT_FALSE(registration.wants_check());
  EXPECT_EQ(registration.check(true), Step::Nothing);
  registration.watcher_appeared();
  EXPECT_TRUE(registration.wants_check());
  registration.set_registered(true);
  EXPECT_FALSE(registration.wants_check());
  EXPECT_EQ(registration.check(true), Step::Nothing);
  // The watcher goes: the indicator reports the item gone with it.
  registration.set_registered(false);
  registration.watcher_vanished();
  EXPECT_FALSE(registration.wants_check());
  // Whatever was said before, a watcher that comes has the item only once
  // the indicator says so.
  registration.set_registered(true);
  registration.watcher_appeared();
  EXPECT_TRUE(registration.wants_check());
}

// A watcher that becomes ready at any moment of its first ten seconds is
// asked again within a quarter second; one that takes longer is asked less
// and less often.
TEST(TrayRegistration, ChecksAreQuickAtFirstThenBackOffAndStartOverForTheNextWatcher) {
  TrayRegistration registration;
  registration.watcher_appeared();
  std::vector<std::chrono::milliseconds> waits;
  for (int i = 0; i < 49; ++i) {
    waits.push_back(registration.wait());
    ASSERT_EQ(registration.check(true), Step::AskAgain);
  }
  std::vector<std::chrono::milliseconds> expected(40, 250ms);
  for (auto wait : {500ms, 1000ms, 2000ms, 4000ms, 8000ms, 16000ms, 32000ms, 60000ms, 60000ms})
    expected.push_back(wait);
  EXPECT_EQ(waits, expected);

  registration.watcher_vanished();
  registration.watcher_appeared();
  EXPECT_EQ(registration.wait(), 250ms);
  EXPECT_EQ(registration.check(true), Step::AskAgain);
  EXPECT_EQ(registration.wait(), 250ms);
}

// An indicator that has not heard of the watcher yet gets a second to do so
// before another is built, and each new one gets as long again.
TEST(TrayRegistration, AnIndicatorThatMissedTheWatcherIsBuiltAnewAFewTimesAfterAFairChance) {
  TrayRegistration registration;
  registration.watcher_appeared();
  std::vector<Step> steps;
  for (int i = 0; i < 20; ++i)
    steps.push_back(registration.check(false));
  const std::vector<Step> patient{Step::Nothing, Step::Nothing, Step::Nothing, Step::Rebuild};
  std::vector<Step> expected;
  for (int i = 0; i < TrayRegistration::kMaxRebuilds; ++i)
    expected.insert(expected.end(), patient.begin(), patient.end());
  expected.resize(steps.size(), Step::Nothing);
  EXPECT_EQ(steps, expected);
  // One that knows the watcher is still asked again.
  EXPECT_EQ(registration.check(true), Step::AskAgain);

  // A late report of the watcher starts the patience over; a new watcher
  // allows new indicators again.
  registration.watcher_appeared();
  EXPECT_EQ(registration.check(false), Step::Nothing);
  EXPECT_EQ(registration.check(false), Step::Nothing);
  EXPECT_EQ(registration.check(true), Step::AskAgain);
  EXPECT_EQ(registration.check(false), Step::Nothing);
  EXPECT_EQ(registration.check(false), Step::Nothing);
  EXPECT_EQ(registration.check(false), Step::Nothing);
  EXPECT_EQ(registration.check(false), Step::Rebuild);
}

}  // namespace
}  // namespace pelko::framework
