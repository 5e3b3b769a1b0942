#pragma once
// What the clipboard holds as text. No Xlib here, so any code may include it.
#include <chrono>
#include <cstddef>
#include <string>

namespace pelko::platform::x11 {

struct ClipboardText {
  std::string text;  // UTF-8 up to the first NUL; empty when no text is offered
  // The owner (a password manager) asked clipboard tools not to keep it; the
  // text is not read then, unless the reader was told to read it anyway.
  bool marked_secret = false;
};

struct ClipboardReaderOptions {
  std::chrono::milliseconds deadline{1000};  // for the whole read
  std::size_t max_bytes = 4 * 1024 * 1024;
  bool read_secrets = false;  // read text marked secret too (marked_secret still says so)
  // "CLIPBOARD", or "PRIMARY": what is selected right now, without a copy.
  const char* selection = "CLIPBOARD";
};

inline constexpr const char* kClipboardBusyText = "Unable to access clipboard";

// The answer for a clipboard text larger than a reader takes.
std::string clipboard_too_large_text(std::size_t max_bytes);

}  // namespace pelko::platform::x11
