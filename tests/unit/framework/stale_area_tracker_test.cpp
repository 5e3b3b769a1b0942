// When a transparent web view is swept of old pixels.
#include "framework/stale_area_tracker.hpp"

#include <gtest/gtest.h>

namespace pelko::framework {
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

  // The sweep's own full repaints are not taken for movement, and the next
  // sweep waits out the minimum interval.
  tracker.swept(t);
  tracker.drawn({0, 0, 1920, 1080}, t + 100ms);
  tracker.drawn({877, 23, 28, 28}, t + 700ms);
  EXPECT_FALSE(tracker.should_sweep(t + 800ms));
  EXPECT_FALSE(tracker.pending() && tracker.should_sweep(t + 1s));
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
}  // namespace pelko::framework
