#pragma once
// Whether the window lets the mouse through: everywhere except over the
// rectangles the page registered and, while the left button is held, over the
// band at the top centre where the island lives.
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "click_through/hit_rect.hpp"
#include "click_through/pointer_watch.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/desktop.hpp"

namespace pelko::click_through {

inline constexpr std::chrono::milliseconds kClickThroughInterval{20};
inline constexpr std::chrono::milliseconds kIdleCheckInterval{100};
inline constexpr double kDragZoneHeight = 110;
inline constexpr double kDragZoneHalfWidth = 230;

bool any_region_contains(const std::vector<HitRect>& regions, double px, double py);

// The drag band; logical_width is read only when the other conditions hold,
// and a failed read counts as outside.
bool in_drag_zone(double px, double py, bool left_button_down,
                  const std::function<std::optional<double>()>& logical_width);

// One decision: it switches the window only when its answer changes.
class ClickThroughPoller {
 public:
  ClickThroughPoller(framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
                     std::shared_ptr<platform::x11::Desktop> desktop);

  void tick();
  bool window_ignores_mouse() const { return ignoring_; }

 private:
  bool regions_contain(double px, double py);

  framework::AppHandle app_;
  std::shared_ptr<HitRegions> hit_regions_;
  std::shared_ptr<platform::x11::Desktop> desktop_;
  // Set-up has just switched the window to ignore the mouse.
  bool ignoring_ = true;
};

// When the poller decides: at once when the pointer moves, a button goes down
// or up, the rectangles are replaced or the window's geometry changes, then at
// most once per interval while that goes on, the last change included. A
// pointer moved by a program (a warp) makes no motion event, so while all is
// still the poller looks once per idle interval. Without pointer events from
// the desktop, once per interval. An event service (core/event_service.hpp).
class ClickThroughService {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  // Asks hit_regions and the window `main` to wake it on their changes.
  ClickThroughService(framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
                      std::shared_ptr<platform::x11::Desktop> desktop,
                      std::shared_ptr<PointerWatch> watch,
                      Clock now = std::chrono::steady_clock::now);

  bool baseline();
  void step();
  void wake() { watch_->wake(); }

  // For tests, from any thread: decisions so far, and whether the service
  // waits for the pointer with only the idle check due.
  int decisions() const { return decisions_.load(); }
  bool idle() const { return idle_.load(); }

 private:
  ClickThroughPoller poller_;
  std::shared_ptr<PointerWatch> watch_;
  Clock now_;
  bool listening_ = false;
  bool pending_ = true;  // the first step decides
  std::chrono::steady_clock::time_point quiet_until_{};
  std::atomic<int> decisions_{0};
  std::atomic<bool> idle_{false};
};

// Runs the service over the X server's pointer events; the answer owns its
// thread.
[[nodiscard]] ServiceThread start_click_through_poller(
    framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
    std::shared_ptr<platform::x11::Desktop> desktop);

// The command: replaces the whole list of one window's rectangles.
Expected<void> set_hit_regions(HitRegions& hit_regions, const std::string& window_label,
                               std::vector<HitRect> regions);

}  // namespace pelko::click_through
