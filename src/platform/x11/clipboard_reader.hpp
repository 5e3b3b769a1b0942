#pragma once
// Reading the text of a selection (the CLIPBOARD, or the PRIMARY selection
// that holds what is selected right now) over a thread's own X connection,
// with a bounded wait for the owner's answer. Clipboard contents
// are secrets: nothing here logs them.
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/expected.hpp"
#include "platform/x11/clipboard_text.hpp"

namespace pelko::platform::x11 {

class ClipboardReader {
 public:
  // display must stay open and be used only by this thread.
  explicit ClipboardReader(Display* display,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(1000),
                           std::size_t max_bytes = 4 * 1024 * 1024,
                           const char* selection = "CLIPBOARD");
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // Fails with kClipboardBusyText when the owner does not answer in time or
  // sends more than max_bytes. While the server reports no change of owner
  // since the last successful read, the last answer is given again without
  // asking the owner.
  Expected<ClipboardText> read();

 private:
  Expected<ClipboardText> fetch();
  // The owner's data for target; none when it refuses the conversion.
  Expected<std::optional<std::string>> convert(Atom target);
  Expected<std::string> receive_incremental();
  bool wait_for(Bool (*match)(Display*, XEvent*, XPointer), XEvent& event,
                std::chrono::steady_clock::time_point deadline);
  void note_owner_changes();

  Display* display_;
  std::chrono::milliseconds timeout_;
  std::size_t max_bytes_;
  ::Window window_ = 0;
  Atom clipboard_, targets_, utf8_string_, incr_, secret_hint_, property_;
  int fixes_event_base_ = -1;  // -1: the server cannot report owner changes
  bool owner_changed_ = true;
  std::optional<ClipboardText> last_;
};

}  // namespace pelko::platform::x11
