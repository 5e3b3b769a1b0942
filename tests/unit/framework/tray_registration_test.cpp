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

TEST(TrayRegistration, WaitsDoubleUpToAMinuteAndStartOverForTheNextWatcher) {
  TrayRegistration registration;
  registration.watcher_appeared();
  std::vector<std::chrono::milliseconds> waits;
  for (int i = 0; i < 8; ++i) {
    waits.push_back(registration.wait());
    EXPECT_EQ(registration.check(true), Step::AskAgain);
  }
  EXPECT_EQ(waits, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}));
  registration.watcher_vanished();
  registration.watcher_appeared();
  EXPECT_EQ(registration.wait(), 1s);
}

TEST(TrayRegistration, AnIndicatorThatMissedTheWatcherIsBuiltAnewAFewTimesAtMost) {
  TrayRegistration registration;
  registration.watcher_appeared();
  for (int i = 0; i < TrayRegistration::kMaxRebuilds; ++i)
    EXPECT_EQ(registration.check(false), Step::Rebuild) << i;
  EXPECT_EQ(registration.check(false), Step::Nothing);
  // One that knows the watcher is still asked again.
  EXPECT_EQ(registration.check(true), Step::AskAgain);
}

}  // namespace
}  // namespace pelko::framework
