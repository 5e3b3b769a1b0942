#pragma once
// Screen geometry as the X server reports it, in physical pixels, and the
// pure rules that pick monitors and work areas. No Xlib here, so any code may
// include it.
#include <optional>
#include <string>
#include <vector>

namespace pelko::platform::x11 {

struct MonitorRect {
  std::optional<std::string> name;
  int x = 0;
  int y = 0;
  unsigned width = 0;
  unsigned height = 0;
  bool primary = false;
};

struct PointerState {
  int x = 0;  // screen pixels
  int y = 0;
  bool left_button_down = false;
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// When no monitor is flagged primary, the one that holds the origin becomes it.
void mark_origin_primary_if_none(std::vector<MonitorRect>& monitors);

std::optional<MonitorRect> primary_of(const std::vector<MonitorRect>& monitors);

// The monitor that overlaps the rectangle most; none when none overlaps.
std::optional<MonitorRect> monitor_for_rect(const std::vector<MonitorRect>& monitors, int x, int y,
                                            unsigned width, unsigned height);

// The monitor that holds the point, else the nearest one.
std::optional<MonitorRect> monitor_nearest(const std::vector<MonitorRect>& monitors, int x, int y);

// Whether the rectangle covers at least one monitor whole.
bool covers_a_monitor(const Rect& rect, const std::vector<MonitorRect>& monitors);

// The monitor's work rectangle: the published rectangle that overlaps the
// monitor most, clipped to it; the whole monitor when none overlaps.
Rect work_rect_for_monitor(const MonitorRect& monitor, const std::vector<Rect>& work_rects);

}  // namespace pelko::platform::x11
