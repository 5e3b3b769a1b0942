// The input region kept up to date: built again on every change of what it
// is made of, and set on the window only when it changed.
#include "click_through/click_through.hpp"

#include <utility>

#include "click_through/input_region.hpp"
#include "core/event_service.hpp"

namespace pelko::click_through {

InputRegionKeeper::InputRegionKeeper(framework::AppHandle app,
                                     std::shared_ptr<HitRegions> hit_regions,
                                     std::shared_ptr<platform::x11::Desktop> desktop)
    : app_(std::move(app)), hit_regions_(std::move(hit_regions)), desktop_(std::move(desktop)) {}

std::vector<HitRect> InputRegionKeeper::rectangles() {
  auto regions = hit_regions_->lock();
  if (!regions) return {};  // a poisoned map counts as no rectangles
  auto found = (*regions)->find("main");
  return found == (*regions)->end() ? std::vector<HitRect>{} : found->second;
}

// The geometry is the window's cached copy; the button costs one pointer
// query, on this thread's own connection. A hidden window is left alone.
void InputRegionKeeper::tick() {
  auto window = app_.get_window("main");
  if (!window) return;
  const auto geometry = window->geometry();
  if (!geometry || !geometry->visible) return;
  // Unread, the button keeps its last known state.
  if (const auto pointer = desktop_->pointer()) left_button_down_ = pointer->left_button_down;
  auto region =
      input_region(rectangles(), geometry->scale_factor, geometry->size, left_button_down_);
  if (region == region_) return;
  (void)window->set_input_region(region);
  region_ = std::move(region);  // a failed set is not retried
}

ClickThroughService::ClickThroughService(framework::AppHandle app,
                                         std::shared_ptr<HitRegions> hit_regions,
                                         std::shared_ptr<platform::x11::Desktop> desktop,
                                         std::shared_ptr<ButtonWatch> watch)
    : keeper_(app, hit_regions, std::move(desktop)), watch_(std::move(watch)) {
  auto wake = [weak = std::weak_ptr<ButtonWatch>(watch_)] {
    if (auto alive = weak.lock()) alive->wake();
  };
  hit_regions->on_change(wake);
  if (auto window = app.get_window("main")) window->on_geometry_change(wake);
}

bool ClickThroughService::baseline() {
  listening_ = watch_->start();
  return true;
}

void ClickThroughService::step() {
  if (!std::exchange(first_, false)) {
    const bool changed =
        watch_->wait(listening_ ? std::nullopt : std::optional(kButtonPollInterval), true);
    // What ended a listening wait was of no interest.
    if (listening_ && !changed) return;
  }
  keeper_.tick();
  ++looks_;
}

ServiceThread start_click_through_service(framework::AppHandle app,
                                          std::shared_ptr<HitRegions> hit_regions,
                                          std::shared_ptr<platform::x11::Desktop> desktop) {
  return start_event_service(std::make_unique<ClickThroughService>(
      std::move(app), std::move(hit_regions), std::move(desktop), make_x11_button_watch()));
}

Expected<void> set_hit_regions(HitRegions& hit_regions, const std::string& window_label,
                               std::vector<HitRect> regions) {
  {
    auto map = hit_regions.lock();
    if (!map) return fail(map.error());
    (**map)[window_label] = std::move(regions);
  }
  hit_regions.changed();
  return {};
}

}  // namespace pelko::click_through
