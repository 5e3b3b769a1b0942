// The commands about the screen and the window `main`.
#include "shell/window_commands.hpp"

namespace pelko::shell {
namespace {

// Answers questions about monitors, work areas and the pointer, and moves or focuses the window.
// Pointer and work areas come from the X11 desktop, monitor geometry and scale from the
// framework's window. Each function looks the window up again by its label and keeps no handle
// between calls. Without the window, some return an error, get_available_monitors() an empty list,
// get_cursor_pos() screen coordinates, and the focus functions do nothing.
constexpr const char* kNoWorkArea = "Could not retrieve work area";

ScreenWorkArea whole_monitor(const framework::Monitor& monitor) {
  return {monitor.position.x, monitor.position.y, monitor.size.width, monitor.size.height,
          monitor.scale_factor};
}

// The window's monitor decides the scale, not the cursor's.
double window_scale(framework::Window& window) {
  // The outer test is for a failed query, the inner one for a query that found no monitor; either
  // moves on to the primary monitor, then to 1.0.
  if (auto current = window.current_monitor(); current && *current) return (*current)->scale_factor;
  if (auto primary = window.primary_monitor(); primary && *primary) return (*primary)->scale_factor;
  return 1.0;
}

}  // namespace

Expected<ScreenWorkArea> get_work_area(const framework::AppHandle& app,
                                       platform::x11::Desktop& desktop) {
  auto window = app.get_window("main");
  if (!window) return fail(kNoWorkArea);
  // An unreadable pointer does not end the lookup: a default PointerState stands in, and a work
  // area near it is still asked for.
  const auto pointer = desktop.pointer().value_or(platform::x11::PointerState{});
  if (auto work = desktop.work_area_near(pointer.x, pointer.y)) {
    return ScreenWorkArea{work->x, work->y, static_cast<std::uint32_t>(work->width),
                          static_cast<std::uint32_t>(work->height), window_scale(*window)};
  }
  auto current = window->current_monitor();
  // Without a work area the full monitor is the answer. A failed query falls through to the
  // primary monitor, but one that succeeds and reports no monitor is an error at once.
  if (current) {
    if (!*current) return fail(kNoWorkArea);
    return whole_monitor(**current);
  }
  auto primary = window->primary_monitor();
  if (!primary || !*primary) return fail(kNoWorkArea);
  return whole_monitor(**primary);
}

std::vector<MonitorInfo> get_available_monitors(const framework::AppHandle& app) {
  std::vector<MonitorInfo> out;
  auto window = app.get_window("main");
  if (!window) return out;
  auto monitors = window->available_monitors();
  if (!monitors) return out;
  std::optional<framework::PhysicalPosition> primary;
  // The primary monitor is recognised by its position; when it cannot be read, no entry is marked
  // primary.
  if (auto found = window->primary_monitor(); found && *found) primary = (*found)->position;
  for (const auto& monitor : *monitors) {
    out.push_back({monitor.name, monitor.position.x, monitor.position.y, monitor.size.width,
                   monitor.size.height, monitor.scale_factor,
                   primary.has_value() && *primary == monitor.position});
  }
  return out;
}

Expected<void> move_to_monitor(const framework::AppHandle& app, std::uint64_t monitor_index,
                               MonitorChoice& choice) {
  auto window = app.get_window("main");
  if (!window) return fail("Main window not found");
  auto monitors = window->available_monitors();
  if (!monitors) return fail(monitors.error());
  // The index counts in the list as queried now, not as the caller last saw it. It is unsigned, so
  // one bound is enough: with two monitors, 2 is refused.
  if (monitor_index >= monitors->size()) return fail("Invalid monitor index");
  const auto& monitor = (*monitors)[monitor_index];
  (void)window->set_position(monitor.position);
  (void)window->set_size(monitor.size);
  // Kept by name rather than by index, and recorded even if the move or the resize failed, as
  // their results are dropped.
  choice.choose(monitor.name);
  return {};
}

Expected<std::array<double, 2>> get_cursor_pos(const framework::AppHandle& app,
                                               platform::x11::Desktop& desktop) {
  const auto pointer = desktop.pointer();
  if (!pointer) return fail("Unable to read cursor position");
  if (auto window = app.get_window("main")) {
    auto position = window->outer_position();
    auto scale = window->scale_factor();
    // Both readings are needed. With the pointer at x 1500, the window at 1000 and a scale of 2,
    // the result is (1500 - 1000) / 2 = 250.
    if (position && scale) {
      return std::array<double, 2>{(pointer->x - position->x) / *scale,
                                   (pointer->y - position->y) / *scale};
    }
  }
  return std::array<double, 2>{static_cast<double>(pointer->x), static_cast<double>(pointer->y)};
}

void focus_main_window(const framework::AppHandle& app, const WindowHiding& hiding,
                       framework::FocusEnd end) {
  if (hiding.hidden()) return;
  if (auto window = app.get_window("main")) (void)window->set_focus(end);
}

void release_main_window_focus(const framework::AppHandle& app) {
  if (auto window = app.get_window("main")) (void)window->release_focus();
}

}  // namespace pelko::shell
