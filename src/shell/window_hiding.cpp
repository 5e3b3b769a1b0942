// Showing the window `main` only while neither the user nor full screen hides it.
#include "shell/window_hiding.hpp"

namespace pelko::shell {

// The window is neither focused nor moved, and its click-through state
// stays: the map brings back its input region and the overlay's place on top.
void WindowHiding::toggle_by_user(const framework::AppHandle& app) {
  auto window = app.get_window("main");
  if (!window) return;
  auto visible = window->is_visible();
  if (!visible) return;
  by_user_ = *visible;
  if (by_user_) {
    (void)window->hide();
  } else if (!for_fullscreen_) {
    (void)window->show();
  }
}

Expected<void> WindowHiding::hide_for_fullscreen(const framework::AppHandle& app, bool hidden) {
  auto window = app.get_window("main");
  if (!window) return fail("Main window not found");
  const bool was_hidden = this->hidden();
  for_fullscreen_ = hidden;
  if (this->hidden() != was_hidden) (void)(hidden ? window->hide() : window->show());
  return {};
}

}  // namespace pelko::shell
