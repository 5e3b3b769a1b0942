#pragma once
// Who keeps the window `main` off the screen: the user, with the tray's
// "Show / Hide", and the page, while a full-screen application is in front
// and auto-hide is on. The window is on the screen only while neither hides
// it; each changes only its own part, so neither shows a window the other
// hides. A hidden window is withdrawn from the screen (unmapped), so it
// draws nothing and takes no click. Main thread only.
#include "core/expected.hpp"
#include "framework/app_handle.hpp"

namespace pelko::shell {

class WindowHiding {
 public:
  // The tray's choice: a window on the screen the user hides; one that is
  // not, the user no longer hides (it shows unless full screen hides it).
  // Without the window, or when its visibility cannot be read: nothing.
  void toggle_by_user(const framework::AppHandle& app);
  // The page's: hidden while a full-screen application is in front.
  Expected<void> hide_for_fullscreen(const framework::AppHandle& app, bool hidden);
  // Whether either hides the window.
  bool hidden() const { return by_user_ || for_fullscreen_; }

 private:
  bool by_user_ = false;
  bool for_fullscreen_ = false;
};

}  // namespace pelko::shell
