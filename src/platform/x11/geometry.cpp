// Picking monitors and work areas from screen geometry.
#include "platform/x11/geometry.hpp"

#include <algorithm>
#include <limits>

namespace pelko::platform::x11 {
namespace {

// Chooses monitors and work areas by arithmetic on rectangles alone, with no call to the server.
// Monitors are turned into signed rectangles, and the choices rest on the area of an intersection
// or, for a point, on its distance to each monitor. Comparisons are strict, so on a tie the
// monitor or rectangle listed first wins.
Rect rect_of(const MonitorRect& m) {
  return {m.x, m.y, static_cast<int>(m.width), static_cast<int>(m.height)};
}

// Edges are summed in 64 bits: published rectangles may reach past the int
// range (a window manager's garbage, or anyone's root property).
Rect intersect(const Rect& a, const Rect& b) {
  const long left = std::max<long>(a.x, b.x);
  const long top = std::max<long>(a.y, b.y);
  const long right = std::min(long(a.x) + a.width, long(b.x) + b.width);
  const long bottom = std::min(long(a.y) + a.height, long(b.y) + b.height);
  // Rectangles that merely touch share no pixel: spans 0 to 1920 and 1920 to 3840 give left =
  // right = 1920, hence an empty result.
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

long area(const Rect& r) {
  return long(r.width) * r.height;
}

// Distance along one axis from a point to the span [start, start + length).
long axis_distance(int point, int start, unsigned length) {
  if (point < start) return long(start) - point;
  // The last pixel belongs to the span: for start 0 and length 1920 it is 1919, so point 1919 has
  // distance 0 and point 1920 has distance 1.
  const long last = long(start) + long(length) - 1;
  return point > last ? point - last : 0;
}

}  // namespace

void mark_origin_primary_if_none(std::vector<MonitorRect>& monitors) {
  if (std::any_of(monitors.begin(), monitors.end(), [](const auto& m) { return m.primary; }))
    return;
  for (auto& monitor : monitors) {
    // The one-pixel rectangle tests whether the monitor contains the point (0, 0).
    if (area(intersect(rect_of(monitor), {0, 0, 1, 1})) > 0) {
      monitor.primary = true;
      return;
    }
  }
}

bool covers_a_monitor(const Rect& rect, const std::vector<MonitorRect>& monitors) {
  return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorRect& monitor) {
    const Rect whole = rect_of(monitor);
    // Without the first test a monitor of zero size would count as covered by any rectangle, since
    // 0 equals 0.
    return area(whole) > 0 && area(intersect(rect, whole)) == area(whole);
  });
}

std::optional<MonitorRect> primary_of(const std::vector<MonitorRect>& monitors) {
  for (const auto& monitor : monitors) {
    if (monitor.primary) return monitor;
  }
  return std::nullopt;
}

std::optional<MonitorRect> monitor_for_rect(const std::vector<MonitorRect>& monitors, int x, int y,
                                            unsigned width, unsigned height) {
  // A window of zero width or height would overlap nothing, so it is treated as at least one
  // pixel.
  const Rect target{x, y, static_cast<int>(std::max(width, 1u)),
                    static_cast<int>(std::max(height, 1u))};
  std::optional<MonitorRect> best;
  long best_area = 0;
  for (const auto& monitor : monitors) {
    const long overlap = area(intersect(rect_of(monitor), target));
    if (overlap > best_area) {
      best_area = overlap;
      best = monitor;
    }
  }
  return best;
}

std::optional<MonitorRect> monitor_nearest(const std::vector<MonitorRect>& monitors, int x, int y) {
  std::optional<MonitorRect> best;
  long best_distance = std::numeric_limits<long>::max();
  for (const auto& monitor : monitors) {
    const long dx = axis_distance(x, monitor.x, monitor.width);
    const long dy = axis_distance(y, monitor.y, monitor.height);
    // Squared distances order the same as real ones and need no root; a point inside a monitor
    // gives 0, which no later monitor can beat.
    if (dx * dx + dy * dy < best_distance) {
      best_distance = dx * dx + dy * dy;
      best = monitor;
    }
  }
  return best;
}

Rect work_rect_for_monitor(const MonitorRect& monitor, const std::vector<Rect>& work_rects) {
  const Rect whole = rect_of(monitor);
  Rect best;
  for (const auto& work : work_rects) {
    const Rect clipped = intersect(whole, work);
    if (area(clipped) > area(best)) best = clipped;
  }
  // No overlap at all, or no published work area, yields the full monitor instead of an empty
  // rectangle.
  return area(best) > 0 ? best : whole;
}

}  // namespace pelko::platform::x11
