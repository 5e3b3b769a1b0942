#pragma once
// Decides when a transparent web view has left old pixels behind and needs
// its whole page repainted into a fresh backing store (see
// framework/gtk/stale_pixel_sweeper.hpp for why).
//
// It watches the areas the view redraws. Each redraw covers where something
// was as well as where it is now, so the areas redrawn since the last sweep
// hold every pixel that may have been left behind. A picture that only
// changes in place (the pet breathing, a clock ticking) redraws the same area
// over and over; one that moved or shrank (the pet walking, a panel
// collapsing) has redrawn areas beyond anything it is drawing now. Those
// areas are what a sweep clears, and a sweep is worth its cost once they add
// up. Draws far apart are kept apart, so one thing changing in place does
// not hide another moving elsewhere.
#include <chrono>
#include <cstdint>
#include <vector>

namespace pelko::framework {

struct DrawnRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class StaleAreaTracker {
 public:
  using Clock = std::chrono::steady_clock;

  // How far back "what it is drawing now" reaches (at least this, at most twice).
  static constexpr std::chrono::milliseconds kRecentWindow{400};
  // Areas left behind below this are not worth a full repaint.
  static constexpr std::int64_t kMinStaleArea = 48 * 48;
  // A full repaint costs about as much as dozens of small ones: never more often.
  static constexpr std::chrono::milliseconds kMinInterval{2000};

  void drawn(DrawnRect rect, Clock::time_point now);
  // True when the areas redrawn since the last sweep reach beyond what is
  // drawn now by at least kMinStaleArea: the caller sweeps and calls `swept`.
  bool should_sweep(Clock::time_point now) const;
  // The whole view was painted afresh: nothing is left behind any more.
  void swept(Clock::time_point now);
  // Whether anything was drawn since the last sweep (a check is still due).
  bool pending() const { return !since_sweep_.empty(); }

  struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::int64_t area() const;
    bool near(const Box& other, int gap) const;
    void add(const Box& other);
    std::int64_t overlap(const Box& other) const;
  };
  // Boxes around draws, merged where they come near one another.
  using Boxes = std::vector<Box>;

 private:
  // Draws of the latest window and of the one before it.
  struct Window {
    Clock::time_point start{};
    Boxes boxes;
  };

  Boxes since_sweep_;
  Window current_;
  Window previous_;
  Clock::time_point swept_at_{};
  bool swept_once_ = false;
};

}  // namespace pelko::framework
