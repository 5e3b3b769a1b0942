// The watch on what the user copies: a read every 700 ms, and an event for new
// text only.
#include "clipboard/clipboard_watcher.hpp"

#include <chrono>
#include <memory>

#include "core/periodic_service.hpp"
#include "core/text.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::clipboard {

ClipboardWatcher::ClipboardWatcher(framework::AppHandle app, ClipboardSource read_clipboard)
    : app_(std::move(app)), read_clipboard_(std::move(read_clipboard)) {}

void ClipboardWatcher::tick() {
  auto content = read_clipboard_();
  if (!content || content->marked_secret) return;
  const std::string_view text = trim_unicode(content->text);
  if (text.empty() || text.size() > kMaxCopiedTextBytes || text == remembered_) return;
  remembered_ = text;
  (void)app_.emit("clipboard-copied", remembered_);
}

namespace {

constexpr auto kInterval = std::chrono::milliseconds(700);

// Reads through the calling thread's own X connection, made on first use.
ClipboardSource thread_clipboard_source() {
  auto reader = std::make_shared<std::unique_ptr<platform::x11::ClipboardReader>>();
  return [reader]() -> Expected<platform::x11::ClipboardText> {
    if (!*reader) {
      Display* display = platform::x11::thread_display();
      if (display == nullptr) return fail(platform::x11::kClipboardBusyText);
      *reader = std::make_unique<platform::x11::ClipboardReader>(display);
    }
    return (*reader)->read();
  };
}

}  // namespace

ServiceThread start_clipboard_watcher(framework::AppHandle app) {
  return start_periodic_service(ClipboardWatcher(std::move(app), thread_clipboard_source()),
                                kInterval);
}

}  // namespace pelko::clipboard
