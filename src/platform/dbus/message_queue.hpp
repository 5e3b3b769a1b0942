#pragma once
// Hands the messages a connection sees to a thread of ours. GDBus runs
// filters on its own worker thread, which carries every connection's
// traffic, so the filter never blocks and never does the work: it tests the
// message with a cheap check, takes a reference and enqueues it. A full queue
// (by count or by the size of the bodies it holds) drops its oldest
// messages, so neither a stalled consumer nor a flood of huge messages can
// grow memory without bound.
#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace pelko::platform::dbus {

struct MessageUnref {
  void operator()(GDBusMessage* message) const { g_object_unref(message); }
};
using Message = std::unique_ptr<GDBusMessage, MessageUnref>;

class MessageQueue {
 public:
  // keep runs inside the filter: it must only look at the message.
  using Keep = std::function<bool(GDBusMessage* message, bool incoming)>;

  // What the filter does with a kept message after queueing it. A monitor
  // takes it out of GDBus's hands: GDBus would answer a monitored method call
  // with an error of its own, and a monitor that sends is cut off.
  enum class AfterKeep { kPassOn, kTakeOut };

  // Bodies held at most, in bytes; the newest message is always kept.
  static constexpr std::size_t kDefaultMaxBytes = 64 * 1024 * 1024;

  MessageQueue(std::size_t capacity, Keep keep, AfterKeep after_keep = AfterKeep::kPassOn,
               std::size_t max_bytes = kDefaultMaxBytes);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  // Starts filtering connection's messages (one connection per queue).
  void attach(GDBusConnection* connection);
  // The next kept message, waiting at most timeout; none at once after
  // interrupt().
  std::optional<Message> pop(std::chrono::milliseconds timeout);
  // Any thread: the pop that waits, and every later one, returns at once.
  void interrupt();
  // Messages dropped because the queue was full.
  std::size_t dropped() const;

 private:
  struct Shared;
  static GDBusMessage* filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                              gpointer data);

  std::shared_ptr<Shared> shared_;
  GDBusConnection* connection_ = nullptr;
  guint filter_id_ = 0;
};

}  // namespace pelko::platform::dbus
