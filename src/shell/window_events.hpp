#pragma once
#include "framework/app_handle.hpp"
#include "framework/window_event.hpp"

namespace pelko::shell {

// The window-event handler: closing the window `main` ends the process; file
// drags over it become events for the page.
void on_main_window_event(const framework::AppHandle& app, framework::Window& window,
                          const framework::WindowEvent& event);

}  // namespace pelko::shell
