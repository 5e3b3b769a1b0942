#pragma once
// Whether the window lets the mouse through: everywhere except over the
// rectangles the page registered and, while the left button is held, over the
// band at the top centre where the island lives.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "click_through/hit_rect.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/desktop.hpp"

namespace pelko::click_through {

inline constexpr std::chrono::milliseconds kClickThroughInterval{20};
inline constexpr double kDragZoneHeight = 110;
inline constexpr double kDragZoneHalfWidth = 230;

bool any_region_contains(const std::vector<HitRect>& regions, double px, double py);

// The drag band; logical_width is read only when the other conditions hold,
// and a failed read counts as outside.
bool in_drag_zone(double px, double py, bool left_button_down,
                  const std::function<std::optional<double>()>& logical_width);

// One pass every 20 ms; it switches the window only when its answer changes.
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

// Runs the poller as a periodic service (core/periodic_service.hpp); the
// answer owns its thread.
[[nodiscard]] ServiceThread start_click_through_poller(
    framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
    std::shared_ptr<platform::x11::Desktop> desktop);

// The command: replaces the whole list of one window's rectangles.
Expected<void> set_hit_regions(HitRegions& hit_regions, const std::string& window_label,
                               std::vector<HitRect> regions);

}  // namespace pelko::click_through
