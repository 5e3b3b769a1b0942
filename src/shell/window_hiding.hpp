#pragma once
// Who keeps the window `main` off the screen: the user, with the tray's
// "Show / Hide", and full screen: while another program's window is full
// screen in front and the page's auto-hide is on. The window is on the
// screen only while neither hides it; each changes only its own part, so
// neither shows a window the other hides. A hidden window is withdrawn from
// the screen (unmapped): it draws nothing and takes no click.
//
// Full screen is followed here as the full-screen monitor reports it, at
// the moment it sends the page "fullscreen-changed" (the page hides its
// layers on the same rule), so the window goes without waiting for the page.
#include <mutex>

#include "framework/app_handle.hpp"

namespace pelko::shell {

class WindowHiding {
 public:
  // Main thread, the tray's choice: a window on the screen the user hides;
  // one that is not, the user no longer hides (it shows unless full screen
  // hides it). Without the window, or when its visibility cannot be read:
  // nothing.
  void toggle_by_user(const framework::AppHandle& app);
  // The page's auto-hide switch; off until the page says.
  void set_fullscreen_autohide(const framework::AppHandle& app, bool on);
  // Any thread: another program's window went full screen in front (true)
  // or stopped being so, as the full-screen monitor reported.
  void fullscreen_changed(const framework::AppHandle& app, bool active);
  // Whether either hides the window.
  bool hidden() const;

 private:
  // Sets one part; the window goes or comes back when that changes whether
  // it is hidden.
  void change(const framework::AppHandle& app, bool WindowHiding::*part, bool value);
  bool hidden_locked() const { return by_user_ || (autohide_ && fullscreen_); }

  mutable std::mutex mutex_;
  bool by_user_ = false;
  bool autohide_ = false;
  bool fullscreen_ = false;
};

}  // namespace pelko::shell
