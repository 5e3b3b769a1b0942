/*
 * Polls the clipboard on a detached thread and emits "clipboard-copied" when new text appears.
 * Each tick reads through a function given to the watcher, drops secret, blank, oversized or
 * repeated text, and remembers what it emits.
 */
#include "shell/clipboard_watcher.hpp"

#include <chrono>
#include <memory>
#include <thread>

#include "core/text.hpp"
#include "core/thread.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::shell {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(700);

}  // namespace

ClipboardWatcher::ClipboardWatcher(framework::AppHandle app, ClipboardSource read_clipboard)
    : app_(std::move(app)), read_clipboard_(std::move(read_clipboard)) {}

void ClipboardWatcher::tick() {
  auto content = read_clipboard_();
  if (!content || content->marked_secret) return;
  const std::string_view text = trim_unicode(content->text);
  // Skipped text leaves remembered_ alone: copying "a", then something too long, then "a" again
  // emits once.
  if (text.empty() || text.size() > kMaxCopiedTextBytes || text == remembered_) return;
  remembered_ = text;
  (void)app_.emit("clipboard-copied", remembered_);
}

void start_clipboard_watcher(framework::AppHandle app) {
  spawn_detached([app = std::move(app)] {
    std::unique_ptr<platform::x11::ClipboardReader> reader;
    ClipboardWatcher watcher(app, [&reader]() -> Expected<platform::x11::ClipboardText> {
      // Created on the polling thread at the first tick; without a display the tick reads nothing
      // and the next one tries again.
      if (!reader) {
        Display* display = platform::x11::thread_display();
        if (display == nullptr) return fail(platform::x11::kClipboardBusyText);
        reader = std::make_unique<platform::x11::ClipboardReader>(display);
      }
      return reader->read();
    });
    for (;;) {
      std::this_thread::sleep_for(kInterval);
      watcher.tick();
    }
  });
}

}  // namespace pelko::shell
