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
  std::lock_guard lock(mutex_);
  by_user_ = *visible;
  if (by_user_) {
    (void)window->hide();
  } else if (!hidden_locked()) {
    (void)window->show();
  }
}

void WindowHiding::set_fullscreen_autohide(const framework::AppHandle& app, bool on) {
  change(app, &WindowHiding::autohide_, on);
}

void WindowHiding::fullscreen_changed(const framework::AppHandle& app, bool active) {
  change(app, &WindowHiding::fullscreen_, active);
}

bool WindowHiding::hidden() const {
  std::lock_guard lock(mutex_);
  return hidden_locked();
}

// The window hands the change to the main thread; under the lock, changes
// from different threads reach it in the order they were made.
void WindowHiding::change(const framework::AppHandle& app, bool WindowHiding::*part, bool value) {
  std::lock_guard lock(mutex_);
  const bool was_hidden = hidden_locked();
  this->*part = value;
  const bool hidden = hidden_locked();
  if (hidden == was_hidden) return;
  if (auto window = app.get_window("main")) (void)(hidden ? window->hide() : window->show());
}

}  // namespace pelko::shell
