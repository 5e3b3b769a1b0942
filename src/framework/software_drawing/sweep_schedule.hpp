#pragma once
// When a transparent web view's store is rebuilt (see
// gtk/stale_pixel_sweeper.hpp for why it has to be).
//
// A rebuild has the whole page laid out and painted anew, which holds its
// frames up for a moment: never while something moves fast (the page says
// when), where the view's mask (gtk/view_mask.hpp) already hides all the
// motion leaves outside what the page shows now. The page also says when a
// change has ended (a fall lands, the pill stops growing, a card goes), and
// the store is rebuilt at once then, so nothing old stays even within what
// it shows. What moves without a word from the page (a pet walking along, a
// fade) is found by the stale area tracker from what the view redraws, and
// swept more seldom.
#include <chrono>
#include <optional>

#include "framework/software_drawing/stale_area_tracker.hpp"

namespace pelko::framework::software_drawing {

class SweepSchedule {
 public:
  using Clock = StaleAreaTracker::Clock;

  // A rebuild asked for right after another waits this long, so the first
  // one lands before the next is asked for.
  static constexpr std::chrono::milliseconds kMinGap{80};
  // The page may say a change ended just before the view draws its last
  // frame: a drawing this soon after still counts as that change's.
  static constexpr std::chrono::milliseconds kSettleWindow{500};
  // How often the tracker is asked while the view draws unannounced.
  static constexpr std::chrono::milliseconds kLookEvery{250};

  // The view redrew rect (not the whole view: a fresh store says nothing).
  void drawn(DrawnRect rect, Clock::time_point now);
  // The page's word: something moves fast (true), or a change has ended (false).
  void moving(bool moving, Clock::time_point now);
  // The view is on screen again: what its store held before may be stale.
  void shown(Clock::time_point now);
  // A rebuild was asked for, or a fresh store has come.
  void rebuilt(Clock::time_point now);

  // When the next rebuild is due (at or before now: at once); none while
  // nothing calls for one until the view draws or the page speaks again.
  std::optional<Clock::time_point> next(Clock::time_point now) const;

 private:
  StaleAreaTracker tracker_;
  bool moving_ = false;
  bool shown_ = false;  // a rebuild is owed since the view was shown
  std::optional<Clock::time_point> settle_until_;
  std::optional<Clock::time_point> rebuilt_at_;
};

}  // namespace pelko::framework::software_drawing
