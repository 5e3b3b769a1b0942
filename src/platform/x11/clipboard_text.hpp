#pragma once
// What the clipboard holds as text. No Xlib here, so any code may include it.
#include <string>

namespace pelko::platform::x11 {

struct ClipboardText {
  std::string text;  // UTF-8 up to the first NUL; empty when no text is offered
  // The owner (a password manager) asked clipboard tools not to keep it; the
  // text is not read then.
  bool marked_secret = false;
};

inline constexpr const char* kClipboardBusyText = "Unable to access clipboard";

}  // namespace pelko::platform::x11
