/*
 * Runs clipboard reads on one detached thread, so a slow clipboard owner does not block the
 * caller. read() queues a callback and wakes the thread; serve() takes all waiting callbacks at
 * once, reads once and gives each the same result. Both sides share the Queue, whose mutex guards
 * the waiting list and flags; its options are set before the thread exists and only read
 * afterwards.
 */
#include "shell/clipboard_read.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "core/thread.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::shell {

// Shared with the reading thread, which may outlive the object: a thread
// parked on a lost connection can never be joined.
struct ClipboardReads::Queue {
  platform::x11::ClipboardReaderOptions options;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Done> waiting;
  // Set only while a read is in progress, which lets read() notice one that hangs.
  std::optional<std::chrono::steady_clock::time_point> reading_since;
  bool started = false;
  bool stopping = false;
};

namespace {

using Queue = ClipboardReads::Queue;

void serve(const std::shared_ptr<Queue>& queue) {
  std::unique_ptr<platform::x11::ClipboardReader> reader;
  for (;;) {
    std::vector<ClipboardReads::Done> answering;
    {
      std::unique_lock lock(queue->mutex);
      queue->wake.wait(lock, [&] { return queue->stopping || !queue->waiting.empty(); });
      if (queue->stopping) return;
      answering.swap(queue->waiting);
      queue->reading_since = std::chrono::steady_clock::now();
    }
    Expected<std::string> text = fail(platform::x11::kClipboardBusyText);
    // Tried again for each batch until a display is available; the reader is then kept for later
    // batches.
    if (!reader) {
      if (Display* display = platform::x11::thread_display()) {
        reader = std::make_unique<platform::x11::ClipboardReader>(display, queue->options);
      }
    }
    if (reader) {
      auto read = reader->read();
      text = read ? Expected<std::string>(std::move(read->text)) : fail(read.error());
    }
    {
      std::lock_guard lock(queue->mutex);
      queue->reading_since.reset();
    }
    // The mutex is free by now, so a callback may call read() again without deadlock.
    for (auto& done : answering)
      run_guarded([&] { done(text); });
  }
}

}  // namespace

ClipboardReads::ClipboardReads(platform::x11::ClipboardReaderOptions options)
    : queue_(std::make_shared<Queue>()) {
  queue_->options = options;
}

ClipboardReads::~ClipboardReads() {
  {
    std::lock_guard lock(queue_->mutex);
    queue_->stopping = true;
  }
  queue_->wake.notify_all();
}

void ClipboardReads::read(Done done) {
  {
    std::unique_lock lock(queue_->mutex);
    // With a deadline of 2 s, a read running for more than 5 s counts as hung, and new calls are
    // answered busy instead of queued.
    const auto given_up_after = 2 * queue_->options.deadline + std::chrono::seconds(1);
    if (queue_->reading_since &&
        std::chrono::steady_clock::now() - *queue_->reading_since > given_up_after) {
      lock.unlock();
      return done(fail(platform::x11::kClipboardBusyText));
    }
    queue_->waiting.push_back(std::move(done));
    if (!queue_->started) {
      queue_->started = true;
      // The thread holds its own pointer to the queue, not this object, which may be destroyed
      // first.
      spawn_detached([queue = queue_] { serve(queue); });
    }
  }
  queue_->wake.notify_all();
}

}  // namespace pelko::shell
