// The click-through poller: one pointer query a decision, a switch of the
// window only when its answer changes, and decisions only when something moved.
#include "click_through/click_through.hpp"

#include <cmath>

#include "core/event_service.hpp"

namespace pelko::click_through {

bool any_region_contains(const std::vector<HitRect>& regions, double px, double py) {
  for (const auto& rect : regions) {
    if (rect.contains(px, py)) return true;
  }
  return false;
}

bool in_drag_zone(double px, double py, bool left_button_down,
                  const std::function<std::optional<double>()>& logical_width) {
  if (!(py <= kDragZoneHeight) || !(py >= 0) || !left_button_down) return false;
  const auto width = logical_width();
  return width && std::abs(px - *width * 0.5) <= kDragZoneHalfWidth;
}

ClickThroughPoller::ClickThroughPoller(framework::AppHandle app,
                                       std::shared_ptr<HitRegions> hit_regions,
                                       std::shared_ptr<platform::x11::Desktop> desktop)
    : app_(std::move(app)), hit_regions_(std::move(hit_regions)), desktop_(std::move(desktop)) {}

bool ClickThroughPoller::regions_contain(double px, double py) {
  auto regions = hit_regions_->lock();
  if (!regions) return false;  // a poisoned map counts as no regions
  auto found = (*regions)->find("main");
  return found != (*regions)->end() && any_region_contains(found->second, px, py);
}

// One pointer query; the window's geometry is its cached copy. The pointer
// is asked for last, so a hidden window costs no round trip to the X server.
void ClickThroughPoller::tick() {
  auto window = app_.get_window("main");
  if (!window) return;
  const auto geometry = window->geometry();
  if (!geometry || !geometry->visible) return;
  const auto pointer = desktop_->pointer();
  if (!pointer) return;

  const double scale = geometry->scale_factor;
  const double px = static_cast<double>(pointer->x - geometry->position.x) / scale;
  const double py = static_cast<double>(pointer->y - geometry->position.y) / scale;
  const bool inside = regions_contain(px, py);
  const bool dragging = in_drag_zone(px, py, pointer->left_button_down, [&] {
    return geometry->size ? std::optional<double>(geometry->size->width / scale) : std::nullopt;
  });
  const bool ignore = !(inside || dragging);
  if (ignore != ignoring_) {
    (void)window->set_ignore_cursor_events(ignore);
    ignoring_ = ignore;  // a failed switch is not retried
  }
}

ClickThroughService::ClickThroughService(framework::AppHandle app,
                                         std::shared_ptr<HitRegions> hit_regions,
                                         std::shared_ptr<platform::x11::Desktop> desktop,
                                         std::shared_ptr<PointerWatch> watch, Clock now)
    : poller_(app, hit_regions, std::move(desktop)),
      watch_(std::move(watch)),
      now_(std::move(now)) {
  auto wake = [weak = std::weak_ptr<PointerWatch>(watch_)] {
    if (auto alive = weak.lock()) alive->wake();
  };
  hit_regions->on_change(wake);
  if (auto window = app.get_window("main")) window->on_geometry_change(wake);
}

bool ClickThroughService::baseline() {
  listening_ = watch_->start();
  return true;
}

// Right after a decision that something asked for, the pointer is not
// watched: what it does meanwhile waits in the queue and is taken in one go
// when the interval is over.
void ClickThroughService::step() {
  const auto now = now_();
  bool asked = false;
  if (now < quiet_until_) {
    const auto rest = std::chrono::ceil<std::chrono::milliseconds>(quiet_until_ - now);
    pending_ = watch_->wait(rest, false) || pending_;
    asked = true;
  } else if (!pending_) {
    idle_ = listening_;
    asked = watch_->wait(listening_ ? kIdleCheckInterval : kClickThroughInterval, true);
    idle_ = false;
    pending_ = true;
  }
  if (!pending_ || now_() < quiet_until_) return;
  pending_ = false;
  poller_.tick();
  ++decisions_;
  quiet_until_ = asked ? now_() + kClickThroughInterval : now_();
}

ServiceThread start_click_through_poller(framework::AppHandle app,
                                         std::shared_ptr<HitRegions> hit_regions,
                                         std::shared_ptr<platform::x11::Desktop> desktop) {
  return start_event_service(std::make_unique<ClickThroughService>(
      std::move(app), std::move(hit_regions), std::move(desktop), make_x11_pointer_watch()));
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
