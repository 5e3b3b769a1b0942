#pragma once
// Reports text the user copies anywhere on the desktop: every 700 ms the
// clipboard is read, and a trimmed text of 1 to 35,000 bytes that differs
// from the last one reported is emitted as "clipboard-copied".
#include <cstddef>
#include <functional>
#include <string>

#include "core/expected.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/clipboard_text.hpp"

namespace pelko::clipboard {

inline constexpr std::size_t kMaxCopiedTextBytes = 35000;

using ClipboardSource = std::function<Expected<platform::x11::ClipboardText>()>;

class ClipboardWatcher {
 public:
  ClipboardWatcher(framework::AppHandle app, ClipboardSource read_clipboard);

  // One look at the clipboard. A failed read, text marked secret, an empty or
  // over-long text emit nothing and leave the remembered text as it was.
  void tick();

 private:
  framework::AppHandle app_;
  ClipboardSource read_clipboard_;
  std::string remembered_;  // the last text reported
};

// Starts the watcher as a periodic service (core/periodic_service.hpp) that
// reads through its own X connection; the answer owns the thread. Without a
// display every read fails quietly.
[[nodiscard]] ServiceThread start_clipboard_watcher(framework::AppHandle app);

}  // namespace pelko::clipboard
