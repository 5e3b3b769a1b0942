#pragma once
// The page's own read of the clipboard. Reads run on a thread of their own
// (an event service the object owns, started by the first read) with its own
// X connection: a slow or huge transfer never holds up the main loop, so no
// other command waits behind it, and the main loop stays free to answer for
// a selection that our own page owns.
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "core/expected.hpp"
#include "core/thread.hpp"
#include "platform/x11/clipboard_text.hpp"

namespace pelko::clipboard {

// The page keeps no text longer than 35,000 characters; a megabyte leaves
// room for any text a person means to paste.
inline constexpr std::size_t kMaxClipboardReadBytes = 1024 * 1024;

class ClipboardReads {
 public:
  using Done = std::function<void(Expected<std::string>)>;
  struct Queue;

  explicit ClipboardReads(platform::x11::ClipboardReaderOptions options = {
                              .deadline = std::chrono::milliseconds(2000),
                              .max_bytes = kMaxClipboardReadBytes,
                              .read_secrets = true});
  ~ClipboardReads();  // stops and joins; a read in progress still answers
  ClipboardReads(const ClipboardReads&) = delete;
  ClipboardReads& operator=(const ClipboardReads&) = delete;

  // Any thread. done runs once, on the reading thread (on the caller's when
  // the call is refused at once), with the clipboard's text exactly as found
  // (empty when it holds no text), or "Unable to access clipboard" when the
  // owner has not answered in full within the deadline, or the too-large
  // text for a text over the limit (never a part of it).
  // Calls made while a read runs are answered together by the next one. When
  // a read has overrun its deadline by far, its thread has lost the X
  // connection and stays parked: calls are then refused at once.
  // After a stop, calls are refused at once.
  void read(Done done);

  // Any thread: asks the reading thread to end after the read in progress.
  void request_stop();
  // Waits for the reading thread; any thread but its own.
  void join();

 private:
  std::shared_ptr<Queue> queue_;
  std::mutex thread_mutex_;
  ServiceThread thread_;
  bool stopped_ = false;
};

}  // namespace pelko::clipboard
