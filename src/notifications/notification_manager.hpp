#pragma once
// The in-app notification queue.
#include <deque>
#include <mutex>
#include <optional>

#include "framework/app_handle.hpp"
#include "notifications/notification_record.hpp"

namespace pelko::notifications {

inline constexpr const char* kNotificationReceivedEvent = "notification-received";

class NotificationManager {
 public:
  NotificationManager() = default;
  NotificationManager(const NotificationManager&) = delete;
  NotificationManager& operator=(const NotificationManager&) = delete;

  // Queues the notification (exactly "urgent": at the front; otherwise at the
  // back) and emits "notification-received" with it while still holding the
  // queue lock, so events leave in queue order. Emission failures are ignored.
  void push_notification(AppNotification notification, const framework::AppHandle& app);

  // Removes and answers the front notification; none when the queue is empty.
  std::optional<AppNotification> pop_notification();

 private:
  std::mutex queue_mutex_;
  std::deque<AppNotification> queue_;
};

}  // namespace pelko::notifications
