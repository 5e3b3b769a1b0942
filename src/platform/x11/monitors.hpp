#pragma once
// Monitors as the X server's RandR extension reports them, in physical pixels.
#include <X11/Xlib.h>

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

// Active monitors in the server's order; with RandR missing, the whole screen
// as one monitor. When no monitor is flagged primary, the one that holds the
// origin is marked primary.
std::vector<MonitorRect> read_monitors(Display* display);

// The primary monitor of a list (see read_monitors), if any.
std::optional<MonitorRect> primary_of(const std::vector<MonitorRect>& monitors);

// The monitor that overlaps the rectangle most; none when none overlaps.
std::optional<MonitorRect> monitor_for_rect(const std::vector<MonitorRect>& monitors, int x, int y,
                                            unsigned width, unsigned height);

}  // namespace pelko::platform::x11
