// When a transparent web view is swept of old pixels.
#include "framework/software_drawing/stale_area_tracker.hpp"

#include <gtest/gtest.h>

namespace pelko::framework::software_drawing {
namespace {

using namespace std::chrono_literals;
using Clock = StaleAreaTracker::Clock;

// Draws `rect` every `step` for `count` frames, starting at `start`; answers the time after the
// last.
Clock::time_point draw_frames(StaleAreaTracker& tracker, Clock::time_point start,
                              std::chrono::milliseconds step, int count,
                              DrawnRect (*rect_at)(int frame)) {
  for (int frame = 0; frame < count; ++frame)
    tracker.drawn(rect_at(frame), start + frame * step);
  return start + count * step;
}

TEST(StaleAreaTracker, ABreathingPetInItsPillNeverCallsForASweep) {
  StaleAreaTracker tracker;
  const auto start = Clock::time_point{} + 10s;
  const auto end = draw_frames(tracker, start, 100ms, 100, [](int frame) {
    return DrawnRect{877, 23 + frame % 2, 28, 28};
  });
  EXPECT_FALSE(tracker.should_sweep(end));
  EXPECT_TRUE(tracker.worth_another_look(end)) << "its last frames are recent";
  EXPECT_FALSE(tracker.worth_another_look(end + 700ms))
      << "all of it old and too little: no look is due until it draws again";
  // Even a larger steady redraw (a free pet breathing) stays put.
  StaleAreaTracker free_pet;
  const auto later = draw_frames(free_pet, start, 250ms, 40, [](int) {
    return DrawnRect{400, 900, 140, 140};
  });
  EXPECT_FALSE(free_pet.should_sweep(later));
}

TEST(StaleAreaTracker, APanelThatShrankIsSweptOnceItsLastBigFramesAreOld) {
  StaleAreaTracker tracker;
  const auto start = Clock::time_point{} + 10s;
  // The panel collapses from 408×472 to the pill over 30 frames, then only the pet moves.
  auto t = draw_frames(tracker, start, 16ms, 30, [](int frame) {
    const int height = 472 - frame * 14;
    return DrawnRect{750, 0, 420, height + 40};
  });
  t = draw_frames(tracker, t + 500ms, 100ms, 5, [](int) { return DrawnRect{877, 23, 28, 28}; });
  EXPECT_TRUE(tracker.should_sweep(t));

  // Once swept, the pet breathing in its pill leaves nothing more to sweep.
  tracker.swept(t);
  t = draw_frames(tracker, t + 100ms, 100ms, 40, [](int frame) {
    return DrawnRect{877, 23 + frame % 2, 28, 28};
  });
  EXPECT_FALSE(tracker.should_sweep(t));
}

TEST(StaleAreaTracker, AWalkingPetIsSweptAboutEveryTwoSecondsAndNoMoreOften) {
  StaleAreaTracker tracker;
  auto t = Clock::time_point{} + 10s;
  int sweeps = 0;
  // 60 px/s for 10 s, a frame each 16 ms, the check every 250 ms as the view does.
  for (int frame = 0; frame < 625; ++frame) {
    const int x = 100 + frame;  // ~1 px a frame
    tracker.drawn({x, 900, 141, 140}, t);
    if (frame % 16 == 0 && tracker.should_sweep(t)) {
      tracker.swept(t);
      ++sweeps;
    }
    t += 16ms;
  }
  EXPECT_GE(sweeps, 2);
  EXPECT_LE(sweeps, 5);
}

// The pet walks at 55 px/s a frame each 16 ms, its speech bubble (a box far
// larger than the distance it walks in two seconds) going along with it, the
// view checking every 250 ms; answers the sweeps made while it walks.
int walk(StaleAreaTracker& tracker, Clock::time_point& t, int frames, int& x) {
  int sweeps = 0;
  for (int frame = 0; frame < frames; ++frame) {
    x += frame % 25 < 22 ? 1 : 0;
    tracker.drawn({x - 160, 660, 320, 380}, t);
    if (frame % 16 == 0 && tracker.should_sweep(t)) {
      tracker.swept(t);
      ++sweeps;
    }
    t += 16ms;
  }
  return sweeps;
}

TEST(StaleAreaTracker, APetWalkingWithItsBubbleIsSweptWhileItWalksAndOnceItStops) {
  StaleAreaTracker tracker;
  auto t = Clock::time_point{} + 10s;
  int x = 600;
  EXPECT_GE(walk(tracker, t, 625, x), 3) << "10 s of walking";

  // It stops and breathes in place: what it left since the last sweep goes
  // within the minimum interval and a check or two.
  const auto stopped = t;
  int sweeps_after = 0;
  for (; t < stopped + StaleAreaTracker::kMinInterval + 1s; t += 250ms) {
    tracker.drawn({x - 160, 660 + static_cast<int>((t - stopped) / 250ms) % 2, 320, 380}, t);
    if (tracker.should_sweep(t)) {
      tracker.swept(t);
      ++sweeps_after;
    }
  }
  EXPECT_EQ(sweeps_after, 1);
}

TEST(StaleAreaTracker, SomethingChangingInPlaceFarAwayHidesNoWalkingPet) {
  StaleAreaTracker tracker;
  auto t = Clock::time_point{} + 10s;
  int sweeps = 0;
  for (int frame = 0; frame < 625; ++frame) {
    tracker.drawn({1074, 60, 21, 2}, t);  // a clock ticking in the pill, drawn alone
    tracker.drawn({900 - frame, 900, 141, 140}, t);
    if (frame % 16 == 0 && tracker.should_sweep(t)) {
      tracker.swept(t);
      ++sweeps;
    }
    t += 16ms;
  }
  EXPECT_GE(sweeps, 3);
}

TEST(StaleAreaTracker, APoseLeftBehindInPlaceIsSwept) {
  StaleAreaTracker tracker;
  auto t = Clock::time_point{} + 10s;
  // Dancing, arms up, notes floating above; then asleep, far lower, the
  // notes and a "z" still drawn above it.
  t = draw_frames(tracker, t, 16ms, 120, [](int) { return DrawnRect{400, 800, 160, 200}; });
  bool swept = false;
  for (int frame = 0; frame < 180 && !swept; ++frame, t += 16ms) {
    tracker.drawn({400, 850, 160, 150}, t);
    tracker.drawn({400, 800, 24, 24}, t);
    tracker.drawn({530, 800, 30, 30}, t);
    swept = frame % 16 == 0 && tracker.should_sweep(t);
  }
  EXPECT_TRUE(swept);
}

TEST(StaleAreaTracker, WhatMovesRightAfterASweepIsSweptToo) {
  StaleAreaTracker tracker;
  auto t = Clock::time_point{} + 10s;
  tracker.swept(t);
  // A hop of 60 px within the next 300 ms, then the pet stands still.
  t = draw_frames(tracker, t + 16ms, 16ms, 19, [](int frame) {
    return DrawnRect{400, 900 - 3 * frame, 141, 140};
  });
  const auto hopped = t;
  t = draw_frames(tracker, t, 250ms, 12, [](int) { return DrawnRect{400, 846, 141, 140}; });
  EXPECT_TRUE(tracker.should_sweep(t));

  // The same hop and nothing drawn after it: the looks go on until the
  // sweep that waited for kMinInterval is due.
  StaleAreaTracker still;
  const auto sweep = hopped - 19 * 16ms - 16ms;
  still.swept(sweep);
  draw_frames(still, sweep + 16ms, 16ms, 19, [](int frame) {
    return DrawnRect{400, 900 - 3 * frame, 141, 140};
  });
  EXPECT_FALSE(still.should_sweep(hopped + 700ms));
  EXPECT_TRUE(still.worth_another_look(hopped + 700ms));
  EXPECT_TRUE(still.should_sweep(sweep + StaleAreaTracker::kMinInterval));
}

TEST(StaleAreaTracker, TinyOrEmptyDrawsAreNotWorthASweep) {
  StaleAreaTracker tracker;
  const auto t = Clock::time_point{} + 10s;
  tracker.drawn({0, 0, 0, 50}, t);
  EXPECT_FALSE(tracker.pending());
  tracker.drawn({10, 10, 20, 20}, t);
  tracker.drawn({40, 10, 20, 20}, t + 600ms);
  EXPECT_FALSE(tracker.should_sweep(t + 700ms)) << "a union of 50×20 is below the floor";
}

}  // namespace
}  // namespace pelko::framework::software_drawing
