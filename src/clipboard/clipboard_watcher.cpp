// The watch on what the user copies: a read when the clipboard changes hands,
// and an event for new text only.
#include "clipboard/clipboard_watcher.hpp"

#include <memory>

#include "core/event_service.hpp"
#include "core/text.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"

namespace pelko::clipboard {

ClipboardWatcher::ClipboardWatcher(framework::AppHandle app, ClipboardSource read_clipboard)
    : app_(std::move(app)), read_clipboard_(std::move(read_clipboard)) {}

bool ClipboardWatcher::tick() {
  auto content = read_clipboard_();
  if (!content) return false;
  if (content->marked_secret) return true;
  const std::string_view text = trim_unicode(content->text);
  if (text.empty() || text.size() > kMaxCopiedTextBytes || text == remembered_) return true;
  remembered_ = text;
  (void)app_.emit("clipboard-copied", remembered_);
  return true;
}

ClipboardWatchService::ClipboardWatchService(framework::AppHandle app,
                                             std::shared_ptr<ClipboardFeed> feed,
                                             EventPace::Clock now)
    : feed_(feed),
      watcher_(std::move(app), [feed] { return feed->read(); }),
      pace_(kClipboardReadGap, kClipboardPollInterval, std::move(now)) {}

void ClipboardWatchService::step() {
  const bool told = feed_->reports_owner_changes() && !last_read_failed_;
  const auto quiet = told ? kClipboardQuietInterval : kClipboardPollInterval;
  if (!pace_.wait(*feed_, pace_.last_act() + quiet)) return;
  last_read_failed_ = !watcher_.tick();
  pace_.acted();
}

namespace {

// Reads through the calling thread's own X connection, made on the first read.
class X11ClipboardFeed final : public ClipboardFeed {
 public:
  Expected<platform::x11::ClipboardText> read() override {
    if (!reader_) {
      Display* display = platform::x11::thread_display();
      if (display == nullptr) return fail(platform::x11::kClipboardBusyText);
      reader_ = std::make_unique<platform::x11::ClipboardReader>(display);
    }
    return reader_->read();
  }

  bool reports_owner_changes() override { return reader_ && reader_->reports_owner_changes(); }

  // Until the first read nothing is watched: only the time passes.
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    Display* display = watch && reader_ ? platform::x11::thread_display() : nullptr;
    return waiting_.wait(display, timeout, [this] { return reader_->note_owner_changes(); });
  }

  void wake() override { waiting_.wake(); }

 private:
  platform::x11::ConnectionWait waiting_;
  std::unique_ptr<platform::x11::ClipboardReader> reader_;
};

}  // namespace

ServiceThread start_clipboard_watcher(framework::AppHandle app) {
  return start_event_service(std::make_unique<ClipboardWatchService>(
      std::move(app), std::make_shared<X11ClipboardFeed>()));
}

}  // namespace pelko::clipboard
