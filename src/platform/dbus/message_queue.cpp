// Handing a connection's messages from GDBus's worker thread to ours.
#include "platform/dbus/message_queue.hpp"

namespace pelko::platform::dbus {

// Outlives the queue while GDBus may still run the filter: the filter holds
// its own share, released by GDBus once the filter is gone.
struct MessageQueue::Shared {
  struct Entry {
    Message message;
    std::size_t bytes = 0;
  };
  std::size_t capacity;
  std::size_t max_bytes;
  Keep keep;
  AfterKeep after_keep;
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Entry> messages;
  std::size_t bytes = 0;
  std::size_t dropped = 0;
  bool interrupted = false;
};

namespace {

// The body's size: its serialised form, known without walking it.
std::size_t body_bytes(GDBusMessage* message) {
  GVariant* body = g_dbus_message_get_body(message);
  return body == nullptr ? 0 : g_variant_get_size(body);
}

}  // namespace

MessageQueue::MessageQueue(std::size_t capacity, Keep keep, AfterKeep after_keep,
                           std::size_t max_bytes)
    : shared_(std::make_shared<Shared>()) {
  shared_->capacity = capacity == 0 ? 1 : capacity;
  shared_->max_bytes = max_bytes;
  shared_->keep = std::move(keep);
  shared_->after_keep = after_keep;
}

MessageQueue::~MessageQueue() {
  if (connection_ != nullptr) {
    g_dbus_connection_remove_filter(connection_, filter_id_);
    g_object_unref(connection_);
  }
}

void MessageQueue::attach(GDBusConnection* connection) {
  if (connection_ != nullptr) return;
  connection_ = G_DBUS_CONNECTION(g_object_ref(connection));
  filter_id_ = g_dbus_connection_add_filter(
      connection, filter, new std::shared_ptr<Shared>(shared_),
      +[](gpointer data) { delete static_cast<std::shared_ptr<Shared>*>(data); });
}

GDBusMessage* MessageQueue::filter(GDBusConnection*, GDBusMessage* message, gboolean incoming,
                                   gpointer data) {
  Shared& shared = **static_cast<std::shared_ptr<Shared>*>(data);
  try {
    if (!shared.keep(message, incoming != FALSE)) return message;
    const std::size_t bytes = body_bytes(message);
    std::lock_guard lock(shared.mutex);
    while (!shared.messages.empty() &&
           (shared.messages.size() >= shared.capacity || shared.bytes + bytes > shared.max_bytes)) {
      shared.bytes -= shared.messages.front().bytes;
      shared.messages.pop_front();
      ++shared.dropped;
    }
    shared.messages.push_back({Message(G_DBUS_MESSAGE(g_object_ref(message))), bytes});
    shared.bytes += bytes;
    shared.arrived.notify_one();
    if (shared.after_keep == AfterKeep::kTakeOut) {
      g_object_unref(message);  // the filter owns the reference it was given
      return nullptr;
    }
  } catch (...) {
    // An error in a filter must not reach GDBus's thread: the message is only
    // not kept.
  }
  return message;
}

std::optional<Message> MessageQueue::pop(std::chrono::milliseconds timeout) {
  std::unique_lock lock(shared_->mutex);
  if (!shared_->arrived.wait_for(
          lock, timeout, [&] { return shared_->interrupted || !shared_->messages.empty(); }) ||
      shared_->interrupted)
    return std::nullopt;
  Message message = std::move(shared_->messages.front().message);
  shared_->bytes -= shared_->messages.front().bytes;
  shared_->messages.pop_front();
  return message;
}

void MessageQueue::interrupt() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->interrupted = true;
  }
  shared_->arrived.notify_all();
}

std::size_t MessageQueue::dropped() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->dropped;
}

}  // namespace pelko::platform::dbus
