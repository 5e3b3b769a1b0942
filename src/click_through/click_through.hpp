#pragma once
// Click-through: the window takes the mouse only over its input region (see
// click_through/input_region.hpp), which is built again whenever the page's
// rectangles, the window's size or scale, or the left button change.
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "click_through/button_watch.hpp"
#include "click_through/hit_rect.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/desktop.hpp"

namespace pelko::click_through {

// How often the left button is looked at where the desktop cannot report it.
inline constexpr std::chrono::milliseconds kButtonPollInterval{20};

// One look: builds the region from the page's rectangles for `main`, the
// window's cached geometry and the left button, and sets it on the window
// only when it changed.
class InputRegionKeeper {
 public:
  InputRegionKeeper(framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
                    std::shared_ptr<platform::x11::Desktop> desktop);

  void tick();

 private:
  std::vector<HitRect> rectangles();

  framework::AppHandle app_;
  std::shared_ptr<HitRegions> hit_regions_;
  std::shared_ptr<platform::x11::Desktop> desktop_;
  bool left_button_down_ = false;
  // The region last set; set-up leaves the window with none, so it lets
  // every click through.
  std::vector<framework::PhysicalRect> region_;
};

// When the keeper looks: once at the start, then whenever a button goes down
// or up, the rectangles are replaced or the window's geometry changes, and
// at no other time. Without button events from the desktop, once per poll
// interval as well. An event service (core/event_service.hpp).
class ClickThroughService {
 public:
  // Asks hit_regions and the window `main` to wake it on their changes.
  ClickThroughService(framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
                      std::shared_ptr<platform::x11::Desktop> desktop,
                      std::shared_ptr<ButtonWatch> watch);

  bool baseline();
  void step();
  void wake() { watch_->wake(); }

  // For tests, from any thread: looks so far.
  int looks() const { return looks_.load(); }

 private:
  InputRegionKeeper keeper_;
  std::shared_ptr<ButtonWatch> watch_;
  bool listening_ = false;
  bool first_ = true;
  std::atomic<int> looks_{0};
};

// Runs the service over the X server's button events; the answer owns its
// thread.
[[nodiscard]] ServiceThread start_click_through_service(
    framework::AppHandle app, std::shared_ptr<HitRegions> hit_regions,
    std::shared_ptr<platform::x11::Desktop> desktop);

// The command: replaces the whole list of one window's rectangles.
Expected<void> set_hit_regions(HitRegions& hit_regions, const std::string& window_label,
                               std::vector<HitRect> regions);

}  // namespace pelko::click_through
