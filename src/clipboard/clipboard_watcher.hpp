#pragma once
// Reports text the user copies anywhere on the desktop: the clipboard is
// read when its owner changes (and every 700 ms where the desktop cannot
// report that), and a trimmed text of 1 to 35,000 bytes that differs from the
// last one reported is emitted as "clipboard-copied".
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "core/event_pace.hpp"
#include "core/expected.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "platform/x11/clipboard_text.hpp"

namespace pelko::clipboard {

inline constexpr std::size_t kMaxCopiedTextBytes = 35000;
// The first read comes this long after the start; without reports of owner
// changes, and after a failed read, reads come this often.
inline constexpr std::chrono::milliseconds kClipboardPollInterval{700};
// While owner changes are reported: the least time between two reads, and a
// slow read in case a report went missing.
inline constexpr std::chrono::milliseconds kClipboardReadGap{100};
inline constexpr std::chrono::milliseconds kClipboardQuietInterval{3000};

using ClipboardSource = std::function<Expected<platform::x11::ClipboardText>()>;

class ClipboardWatcher {
 public:
  ClipboardWatcher(framework::AppHandle app, ClipboardSource read_clipboard);

  // One look at the clipboard. A failed read, text marked secret, an empty or
  // over-long text emit nothing and leave the remembered text as it was.
  // Answers false when the read failed.
  bool tick();

 private:
  framework::AppHandle app_;
  ClipboardSource read_clipboard_;
  std::string remembered_;  // the last text reported
};

// The clipboard's reads, and waits that end when its owner changes.
class ClipboardFeed : public EventSource {
 public:
  virtual Expected<platform::x11::ClipboardText> read() = 0;
  // False while the desktop cannot report a change of owner.
  virtual bool reports_owner_changes() = 0;
};

// The watcher as an event service (core/event_service.hpp) over a feed.
class ClipboardWatchService {
 public:
  ClipboardWatchService(framework::AppHandle app, std::shared_ptr<ClipboardFeed> feed,
                        EventPace::Clock now = std::chrono::steady_clock::now);

  void step();
  void wake() { feed_->wake(); }

 private:
  std::shared_ptr<ClipboardFeed> feed_;
  ClipboardWatcher watcher_;
  EventPace pace_;
  bool last_read_failed_ = false;
};

// Starts the watcher over the CLIPBOARD selection through its own X
// connection; the answer owns the thread. Without a display every read fails
// quietly.
[[nodiscard]] ServiceThread start_clipboard_watcher(framework::AppHandle app);

}  // namespace pelko::clipboard
