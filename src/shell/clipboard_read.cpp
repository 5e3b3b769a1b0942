#include "shell/clipboard_read.hpp"

#include <memory>

#include "core/thread.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::shell {

ClipboardReads::ClipboardReads(platform::x11::ClipboardReaderOptions options) : options_(options) {}

ClipboardReads::~ClipboardReads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ClipboardReads::read(Done done) {
  {
    std::lock_guard lock(mutex_);
    waiting_.push_back(std::move(done));
    if (!thread_.joinable()) thread_ = std::thread([this] { run_guarded([this] { serve(); }); });
  }
  wake_.notify_all();
}

void ClipboardReads::serve() {
  std::unique_ptr<platform::x11::ClipboardReader> reader;
  for (;;) {
    std::vector<Done> answering;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) return;
      answering.swap(waiting_);
    }
    Expected<std::string> text = fail(platform::x11::kClipboardBusyText);
    if (!reader) {
      if (Display* display = platform::x11::thread_display()) {
        reader = std::make_unique<platform::x11::ClipboardReader>(display, options_);
      }
    }
    if (reader) {
      auto read = reader->read();
      text = read ? Expected<std::string>(std::move(read->text)) : fail(read.error());
    }
    for (auto& done : answering)
      run_guarded([&] { done(text); });
  }
}

}  // namespace pelko::shell
