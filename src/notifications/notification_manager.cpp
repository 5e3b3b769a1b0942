// The in-app notification queue: push and pop.
#include "notifications/notification_manager.hpp"

#include <algorithm>
#include <string_view>

namespace pelko::notifications {

// Keeps a bounded queue in which urgent records go to the front and others to the back, with one
// mutex over pushes and pops. Each record carries its push number, because position does not tell
// age.
void NotificationManager::push_notification(AppNotification notification,
                                            const framework::AppHandle& app) {
  std::lock_guard lock(queue_mutex_);
  if (queue_.size() >= kNotificationQueueBound) {
    // After normal pushes 0 and 1 and an urgent 2, the order is 2, 0, 1; the lowest number, 0, is
    // dropped, not the front.
    queue_.erase(std::ranges::min_element(queue_, {}, &Queued::pushed));
  }
  // Compared before the record is moved into the entry, which would leave priority unspecified.
  const bool urgent = std::string_view(notification.priority) == kPriorityUrgent;
  Queued entry{pushes_++, std::move(notification)};
  const Queued& queued =
      urgent ? queue_.emplace_front(std::move(entry)) : queue_.emplace_back(std::move(entry));
  (void)app.emit(kNotificationReceivedEvent, Json(queued.record));
}

std::optional<AppNotification> NotificationManager::pop_notification() {
  std::lock_guard lock(queue_mutex_);
  if (queue_.empty()) return std::nullopt;
  AppNotification front = std::move(queue_.front().record);
  queue_.pop_front();
  return front;
}

}  // namespace pelko::notifications
