#pragma once
// Reading the text of a selection (the CLIPBOARD unless the options name
// another) over a thread's own X connection. Every read has one deadline for the whole exchange
// with the owner, however the owner paces its answer, and a limit on its size. Clipboard contents
// are secrets: nothing here logs them.
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>

#include "core/expected.hpp"
#include "platform/x11/clipboard_text.hpp"
#include "platform/x11/property.hpp"

namespace pelko::platform::x11 {

class ClipboardReader {
 public:
  using Options = ClipboardReaderOptions;

  // display must stay open and be used only by this thread.
  explicit ClipboardReader(Display* display, Options options = {});
  ~ClipboardReader();
  ClipboardReader(const ClipboardReader&) = delete;
  ClipboardReader& operator=(const ClipboardReader&) = delete;

  // Fails with kClipboardBusyText when the owner has not answered in full by
  // the deadline, and with clipboard_too_large_text(max_bytes) when the text
  // is larger. While the server reports no change of owner since the last
  // read, the last text (or the last "too large") is answered again without
  // asking the owner.
  Expected<ClipboardText> read();

  // Whether the server reports changes of the selection's owner.
  bool reports_owner_changes() const { return fixes_event_base_ >= 0; }
  // Takes in what the server has sent so far without waiting; answers
  // whether it reported a change of owner.
  bool note_owner_changes();

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  Expected<ClipboardText> fetch(Deadline deadline);
  // The owner's first answer for target, already taken off our window; none
  // when it refuses the conversion.
  Expected<std::optional<Property>> convert(Atom target, Deadline deadline);
  // The owner's text for target, all pieces joined; none when it refuses or
  // answers with something other than text.
  Expected<std::optional<std::string>> convert_text(Atom target, Deadline deadline);
  Expected<std::string> receive_incremental(Deadline deadline);
  bool wait_for(Bool (*match)(Display*, XEvent*, XPointer), XEvent& event, Deadline deadline);
  void open_window();

  Display* display_;
  Options options_;
  ::Window window_ = 0;
  Atom clipboard_, targets_, utf8_string_, incr_, secret_hint_, property_;
  int fixes_event_base_ = -1;  // -1: the server cannot report owner changes
  bool owner_changed_ = true;
  std::optional<Expected<ClipboardText>> last_;
};

}  // namespace pelko::platform::x11
