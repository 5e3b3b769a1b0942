#pragma once
// Decides when a transparent web view has left old pixels behind and needs
// its whole page repainted into a fresh backing store (see
// framework/gtk/stale_pixel_sweeper.hpp for why).
//
// It watches the areas the view redraws. A picture that only changes in
// place (the pet breathing inside the pill) redraws the same small area over
// and over; one that moved or shrank (a panel collapsing, the pet walking)
// has, since the last sweep, redrawn an area well beyond anything it is
// drawing now. That is the moment a sweep is worth its cost.
#include <chrono>
#include <cstdint>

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

  // How far back "what it is drawing now" reaches.
  static constexpr std::chrono::milliseconds kRecentWindow{400};
  // Draws this soon after a sweep are the sweep's own full repaints.
  static constexpr std::chrono::milliseconds kSweepEcho{500};
  // Areas below this never leave anything worth a full repaint.
  static constexpr std::int64_t kMinStaleArea = 48 * 48;
  // A full repaint costs about as much as dozens of small ones: never more often.
  static constexpr std::chrono::milliseconds kMinInterval{2000};

  void drawn(DrawnRect rect, Clock::time_point now);
  // True when the area redrawn since the last sweep is at least twice the
  // largest recent draw: the caller sweeps and calls `swept`.
  bool should_sweep(Clock::time_point now) const;
  void swept(Clock::time_point now);
  // Whether anything was drawn since the last sweep (a check is still due).
  bool pending() const { return union_area() > 0; }

 private:
  std::int64_t union_area() const;

  int left_ = 0, top_ = 0, right_ = 0, bottom_ = 0;  // union since the last sweep
  bool has_union_ = false;
  std::int64_t recent_max_area_ = 0;
  Clock::time_point recent_window_start_{};
  Clock::time_point swept_at_{};
  bool swept_once_ = false;
};

}  // namespace pelko::framework
