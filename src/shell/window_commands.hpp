#pragma once
// Commands about the screen and the window `main`.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/expected.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/desktop.hpp"
#include "shell/records.hpp"
#include "shell/screen_follow.hpp"
#include "shell/window_hiding.hpp"

namespace pelko::shell {

// What the window commands read and keep: the desktop outside the window
// (pointer, work areas), the monitor the window covers, which the
// window-event handler follows too, and who hides the window, which the
// tray shares (main thread only).
struct WindowPlacement {
  std::shared_ptr<platform::x11::Desktop> desktop;
  MonitorChoice monitor;
  WindowHiding hiding;
};

Expected<ScreenWorkArea> get_work_area(const framework::AppHandle& app,
                                       platform::x11::Desktop& desktop);
std::vector<MonitorInfo> get_available_monitors(const framework::AppHandle& app);
// Covers the monitor and keeps covering it when the screen changes.
Expected<void> move_to_monitor(const framework::AppHandle& app, std::uint64_t monitor_index,
                               MonitorChoice& choice);
// Logical pixels relative to the window, or screen pixels when the window
// cannot be measured.
Expected<std::array<double, 2>> get_cursor_pos(const framework::AppHandle& app,
                                               platform::x11::Desktop& desktop);
// A hidden window stays hidden: focus would bring it back.
void focus_main_window(const framework::AppHandle& app, const WindowHiding& hiding,
                       framework::FocusEnd end);
// The page no longer needs the keyboard: the window gives it back.
void release_main_window_focus(const framework::AppHandle& app);

}  // namespace pelko::shell
