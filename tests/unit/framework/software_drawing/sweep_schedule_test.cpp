// When the store of a transparent web view is rebuilt, from what the page says and what the view
// draws.
#include "framework/software_drawing/sweep_schedule.hpp"

#include <gtest/gtest.h>

namespace pelko::framework::software_drawing {
namespace {

using namespace std::chrono_literals;
using Clock = SweepSchedule::Clock;

const Clock::time_point kStart = Clock::time_point{} + 10s;
constexpr DrawnRect kPet{400, 800, 140, 140};

// Runs the view as the sweeper does: frames of rect every 16 ms from `from`
// for `span`, a rebuild whenever one is due; answers the rebuild times.
std::vector<Clock::time_point> run(SweepSchedule& schedule, Clock::time_point from,
                                   std::chrono::milliseconds span, DrawnRect (*rect_at)(int)) {
  std::vector<Clock::time_point> rebuilds;
  int frame = 0;
  for (auto t = from; t < from + span; t += 16ms, ++frame) {
    schedule.drawn(rect_at(frame), t);
    if (auto due = schedule.next(t); due && *due <= t) {
      schedule.rebuilt(t);
      rebuilds.push_back(t);
    }
  }
  return rebuilds;
}

TEST(SweepSchedule, AnEndedChangeIsSweptAtOnceWhenItDrewAndNotOtherwise) {
  SweepSchedule quiet;
  quiet.moving(false, kStart);
  EXPECT_EQ(quiet.next(kStart), std::nullopt) << "nothing drawn: nothing to sweep";

  SweepSchedule landed;
  landed.drawn(kPet, kStart);
  landed.moving(false, kStart + 5ms);
  EXPECT_EQ(landed.next(kStart + 5ms), kStart + 5ms);

  // The page speaks first and the view draws the change's last frame after.
  SweepSchedule card_gone;
  card_gone.moving(false, kStart);
  card_gone.drawn({700, 0, 420, 300}, kStart + 20ms);
  EXPECT_EQ(card_gone.next(kStart + 20ms), kStart + 20ms);

  // Long after the word, a drawing is the tracker's to judge: a clock tick is no sweep.
  SweepSchedule ticking;
  ticking.moving(false, kStart);
  ticking.drawn({1074, 60, 21, 2}, kStart + SweepSchedule::kSettleWindow + 1ms);
  const auto later = kStart + SweepSchedule::kSettleWindow + 1ms;
  ASSERT_TRUE(ticking.next(later).has_value());
  EXPECT_GT(*ticking.next(later), later) << "only a later look";
}

TEST(SweepSchedule, AFastMotionIsNotHeldUpBySweepsAndIsSweptOnceItEnds) {
  SweepSchedule schedule;
  schedule.moving(true, kStart);
  // A fling of 2 s: the pet's box moves 8 px a frame. Even what it leaves
  // far behind waits: the view's mask hides it meanwhile.
  EXPECT_TRUE(run(schedule, kStart, 2s, [](int frame) {
                return DrawnRect{100 + 8 * frame, 500, 140, 140};
              }).empty());

  const auto landed = kStart + 2s;
  schedule.drawn({1000, 500, 140, 140}, landed);
  schedule.moving(false, landed);
  EXPECT_EQ(schedule.next(landed), landed);
}

TEST(SweepSchedule, RebuildsNeverFollowOneAnotherTooClosely) {
  SweepSchedule schedule;
  schedule.drawn(kPet, kStart);
  schedule.moving(false, kStart);
  schedule.rebuilt(kStart);
  schedule.drawn(kPet, kStart + 10ms);
  schedule.moving(false, kStart + 10ms);
  EXPECT_EQ(schedule.next(kStart + 10ms), kStart + SweepSchedule::kMinGap);
}

TEST(SweepSchedule, AViewShownAgainIsRebuiltEvenWithoutNewDrawings) {
  SweepSchedule schedule;
  schedule.shown(kStart);
  EXPECT_EQ(schedule.next(kStart), kStart);
  schedule.rebuilt(kStart);
  EXPECT_EQ(schedule.next(kStart + 1s), std::nullopt);
}

TEST(SweepSchedule, UnannouncedDrawingIsLeftToTheTracker) {
  // A pet walking 1 px a frame for 10 s, the page saying nothing: swept about
  // every two seconds, as the tracker decides, and not every few frames.
  SweepSchedule schedule;
  const auto rebuilds = run(schedule, kStart, 10s, [](int frame) {
    return DrawnRect{100 + frame, 900, 141, 140};
  });
  EXPECT_GE(rebuilds.size(), 2u);
  EXPECT_LE(rebuilds.size(), 5u);
  // A pet breathing in its pill never calls for one.
  SweepSchedule breathing;
  EXPECT_TRUE(run(breathing, kStart, 10s, [](int frame) {
                return DrawnRect{877, 23 + frame % 2, 28, 28};
              }).empty());
}

}  // namespace
}  // namespace pelko::framework::software_drawing
