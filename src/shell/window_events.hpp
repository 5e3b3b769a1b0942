#pragma once
// What the program does when something happens to the window `main`.
#include "framework/app_handle.hpp"
#include "framework/window_event.hpp"
#include "shell/screen_follow.hpp"

namespace pelko::shell {

// The window-event handler: closing the window `main` ends the process; file
// drags over it become events for the page; after a change of the screen it
// covers its monitor again (see screen_follow.hpp); a page loaded again after
// its web process ended is noted in the start-up log.
void on_main_window_event(const framework::AppHandle& app, framework::Window& window,
                          const framework::WindowEvent& event, const MonitorChoice& monitor);

}  // namespace pelko::shell
