#pragma once
// The in-app notification queue.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "core/poison_mutex.hpp"

#include "framework/app_handle.hpp"
#include "notifications/notification_record.hpp"

namespace pelko::notifications {

inline constexpr const char* kNotificationReceivedEvent = "notification-received";
// Nothing takes records off the queue in practice, so it keeps this many; a
// push beyond drops the record that was pushed longest ago.
inline constexpr std::size_t kNotificationQueueBound = 100;

// The system notification ids the listener has already handled, oldest
// first. Only the listener reads or changes it.
using SeenIds = PoisonMutex<std::deque<std::uint32_t>>;
using SharedSeenIds = std::shared_ptr<SeenIds>;

class NotificationManager {
 public:
  NotificationManager() = default;
  NotificationManager(const NotificationManager&) = delete;
  NotificationManager& operator=(const NotificationManager&) = delete;

  // Queues the notification (exactly "urgent": at the front; otherwise at the
  // back), dropping the record pushed longest ago when the queue is full,
  // and emits "notification-received" with it while still holding the
  // queue lock, so events leave in queue order. Emission failures are ignored.
  void push_notification(AppNotification notification, const framework::AppHandle& app);

  // Removes and answers the front notification; none when the queue is empty.
  std::optional<AppNotification> pop_notification();

  // The listener's own share of the seen-id list (never the queue).
  SharedSeenIds seen_ids() const { return seen_ids_; }

 private:
  std::mutex queue_mutex_;
  struct Queued {
    std::uint64_t pushed = 0;  // push order
    AppNotification record;
  };
  std::deque<Queued> queue_;
  std::uint64_t pushes_ = 0;
  SharedSeenIds seen_ids_ = std::make_shared<SeenIds>();
};

}  // namespace pelko::notifications
