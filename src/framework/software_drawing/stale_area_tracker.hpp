#pragma once
// Decides when a transparent web view has left old pixels behind and needs
// its whole page repainted into a fresh backing store (see
// gtk/stale_pixel_sweeper.hpp for why).
//
// It watches the areas the view redraws. Each redraw covers where something
// was as well as where it is now, so the areas redrawn since the last sweep
// hold every pixel that may have been left behind. What is still being
// redrawn (the pet breathing, a clock ticking) keeps being painted over;
// what was redrawn since the last sweep but not lately is where something
// was and is no more: the trail of the walking pet, the outline of a
// collapsed panel, the ears of a pose the pet has left. A sweep is worth its
// cost once that adds up. The view is followed in small square cells, so
// things drawn near one another stay apart.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace pelko::framework::software_drawing {

struct DrawnRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class StaleAreaTracker {
 public:
  using Clock = std::chrono::steady_clock;

  // A cell's side in pixels.
  static constexpr int kCell = 8;
  // Cells drawn within this are still being drawn.
  static constexpr std::chrono::milliseconds kRecentWindow{600};
  // Areas left behind below this are not worth a full repaint.
  static constexpr std::int64_t kMinStaleArea = 48 * 48;
  // A full repaint costs about as much as dozens of small ones: never more often.
  static constexpr std::chrono::milliseconds kMinInterval{2000};

  void drawn(DrawnRect rect, Clock::time_point now);
  // True when the cells drawn since the last sweep but not lately add up to
  // kMinStaleArea: the caller sweeps and calls `swept`.
  bool should_sweep(Clock::time_point now) const;
  // The whole view was painted afresh: nothing is left behind any more.
  void swept(Clock::time_point now);
  // Whether anything was drawn since the last sweep.
  bool pending() const { return pending_; }
  // Whether, with nothing more drawn, a later look could still call for a
  // sweep: something drawn since the last sweep is still recent, or a sweep
  // waits for kMinInterval. Once not, only a new drawing changes the answer
  // of should_sweep.
  bool worth_another_look(Clock::time_point now) const;

 private:
  void grow_to(int columns, int rows);
  // Whether counts holds for a cell drawn since the last sweep, looking only
  // where anything was drawn since: the view is mostly empty.
  bool any_since_sweep(const std::function<bool(Clock::time_point)>& counts) const;

  // When each cell was last drawn, row by row; grown to the largest view seen.
  std::vector<Clock::time_point> last_drawn_;
  int columns_ = 0;
  int rows_ = 0;
  Clock::time_point swept_at_{};
  bool swept_once_ = false;
  bool pending_ = false;
  // The cells that hold every drawing since the last sweep, first to last, while pending_.
  struct CellBox {
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;
  };
  CellBox since_sweep_;
};

}  // namespace pelko::framework::software_drawing
