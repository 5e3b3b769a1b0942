#include "notifications/notification_manager.hpp"

#include <string_view>

namespace pelko::notifications {

void NotificationManager::push_notification(AppNotification notification,
                                            const framework::AppHandle& app) {
  std::lock_guard lock(queue_mutex_);
  const bool urgent = std::string_view(notification.priority) == kPriorityUrgent;
  const AppNotification& queued = urgent ? queue_.emplace_front(std::move(notification))
                                         : queue_.emplace_back(std::move(notification));
  (void)app.emit(kNotificationReceivedEvent, Json(queued));
}

std::optional<AppNotification> NotificationManager::pop_notification() {
  std::lock_guard lock(queue_mutex_);
  if (queue_.empty()) return std::nullopt;
  AppNotification front = std::move(queue_.front());
  queue_.pop_front();
  return front;
}

}  // namespace pelko::notifications
