// The page's clipboard reads, answered together by a thread with its own X
// connection.
#include "clipboard/clipboard_read.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

#include "core/event_service.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::clipboard {

// Shared with the reading thread.
struct ClipboardReads::Queue {
  platform::x11::ClipboardReaderOptions options;
  std::mutex mutex;
  std::condition_variable wake;
  std::vector<Done> waiting;
  std::optional<std::chrono::steady_clock::time_point> reading_since;
  bool woken = false;
};

namespace {

using Queue = ClipboardReads::Queue;

// The reading thread's event service: the calls waiting are answered
// together by one read over the thread's own X connection.
class ClipboardReading {
 public:
  explicit ClipboardReading(std::shared_ptr<Queue> queue) : queue_(std::move(queue)) {}

  void step() {
    std::vector<ClipboardReads::Done> answering;
    {
      std::unique_lock lock(queue_->mutex);
      queue_->wake.wait(lock, [&] { return queue_->woken || !queue_->waiting.empty(); });
      if (queue_->waiting.empty()) return;
      answering.swap(queue_->waiting);
      queue_->reading_since = std::chrono::steady_clock::now();
    }
    const Expected<std::string> text = read();
    {
      std::lock_guard lock(queue_->mutex);
      queue_->reading_since.reset();
    }
    for (auto& done : answering)
      run_guarded([&] { done(text); });
  }

  void wake() {
    {
      std::lock_guard lock(queue_->mutex);
      queue_->woken = true;
    }
    queue_->wake.notify_all();
  }

 private:
  Expected<std::string> read() {
    if (!reader_) {
      if (Display* display = platform::x11::thread_display()) {
        reader_ = std::make_unique<platform::x11::ClipboardReader>(display, queue_->options);
      }
    }
    if (!reader_) return fail(platform::x11::kClipboardBusyText);
    auto read = reader_->read();
    return read ? Expected<std::string>(std::move(read->text)) : fail(read.error());
  }

  std::shared_ptr<Queue> queue_;
  std::unique_ptr<platform::x11::ClipboardReader> reader_;
};

}  // namespace

ClipboardReads::ClipboardReads(platform::x11::ClipboardReaderOptions options)
    : queue_(std::make_shared<Queue>()) {
  queue_->options = options;
}

ClipboardReads::~ClipboardReads() {
  request_stop();
  join();
}

void ClipboardReads::request_stop() {
  std::lock_guard lock(thread_mutex_);
  stopped_ = true;
  thread_.request_stop();
}

void ClipboardReads::join() {
  ServiceThread thread;
  {
    std::lock_guard lock(thread_mutex_);
    thread = std::move(thread_);
  }
  thread.join();
}

void ClipboardReads::read(Done done) {
  {
    std::unique_lock lock(thread_mutex_);
    if (stopped_) {
      lock.unlock();
      return done(fail(platform::x11::kClipboardBusyText));
    }
    if (!thread_.joinable())
      thread_ = start_event_service(std::make_unique<ClipboardReading>(queue_));
  }
  {
    std::unique_lock lock(queue_->mutex);
    const auto given_up_after = 2 * queue_->options.deadline + std::chrono::seconds(1);
    if (queue_->reading_since &&
        std::chrono::steady_clock::now() - *queue_->reading_since > given_up_after) {
      lock.unlock();
      return done(fail(platform::x11::kClipboardBusyText));
    }
    queue_->waiting.push_back(std::move(done));
  }
  queue_->wake.notify_all();
}

}  // namespace pelko::clipboard
