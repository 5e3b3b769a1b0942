// Placing the window `main` over its monitor again after a screen change.
#include "shell/screen_follow.hpp"

namespace pelko::shell {

void MonitorChoice::choose(std::optional<std::string> name) {
  std::lock_guard lock(mutex_);
  name_ = std::move(name);
}

// Hands out a copy, so the caller uses the name without holding the lock.
std::optional<std::string> MonitorChoice::chosen() const {
  std::lock_guard lock(mutex_);
  return name_;
}

std::optional<framework::Monitor> monitor_to_cover(const std::vector<framework::Monitor>& monitors,
                                                   const std::optional<framework::Monitor>& primary,
                                                   const std::optional<std::string>& chosen) {
  if (chosen) {
    for (const auto& monitor : monitors) {
      // The first match wins if two monitors share a name.
      if (monitor.name == chosen) return monitor;
    }
  }
  // The choice itself is not cleared when its monitor is gone, so a later screen change that
  // brings the monitor back puts the window there again.
  return primary;
}

void follow_screen_change(const framework::AppHandle& app, framework::Window& window,
                          const MonitorChoice& choice) {
  auto monitors = window.available_monitors();
  auto primary = window.primary_monitor();
  // Both queries must succeed before the window is moved; the page is told of the change either
  // way.
  if (monitors && primary) {
    if (auto target = monitor_to_cover(*monitors, *primary, choice.chosen())) {
      // Both are left alone by the window when nothing changes.
      (void)window.set_position(target->position);
      (void)window.set_size(target->size);
    }
  }
  (void)app.emit(kScreenChangedEvent, nullptr);
}

}  // namespace pelko::shell
