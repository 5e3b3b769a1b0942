#pragma once
// The in-app notification queue and the ids of system notifications already
// seen by the notification listener.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

#include "framework/app_handle.hpp"
#include "notifications/notification_record.hpp"

namespace pelko::notifications {

inline constexpr const char* kNotificationReceivedEvent = "notification-received";

// System notification ids, oldest first. Shared on its own with the
// notification listener, which alone reads and changes it (under mutex).
struct SeenNotificationIds {
  std::mutex mutex;
  std::deque<std::uint32_t> ids;
};

class NotificationManager {
 public:
  NotificationManager() : seen_ids_(std::make_shared<SeenNotificationIds>()) {}
  NotificationManager(const NotificationManager&) = delete;
  NotificationManager& operator=(const NotificationManager&) = delete;

  // Queues the notification (exactly "urgent": at the front; otherwise at the
  // back) and emits "notification-received" with it while still holding the
  // queue lock, so events leave in queue order. Emission failures are ignored.
  void push_notification(AppNotification notification, const framework::AppHandle& app);

  // Removes and answers the front notification; none when the queue is empty.
  std::optional<AppNotification> pop_notification();

  std::shared_ptr<SeenNotificationIds> seen_ids() const { return seen_ids_; }

 private:
  std::mutex queue_mutex_;
  std::deque<AppNotification> queue_;
  std::shared_ptr<SeenNotificationIds> seen_ids_;
};

}  // namespace pelko::notifications
