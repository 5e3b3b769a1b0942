// The reminder checker's pass, and its start as a periodic service.
#include "storage/reminder_checker.hpp"

#include <string>

#include "core/periodic_service.hpp"

namespace pelko::storage {

// Turns due reminders into notifications on a periodic service. Each tick asks the store for the
// due rows and, for each one, writes the new status, pushes a notification built here and emits
// the event. The status write is what takes a row out of the next due query, which selects pending
// rows only.
notifications::AppNotification reminder_notification(const ReminderEntry& reminder,
                                                     std::int64_t timestamp_ms) {
  notifications::AppNotification notification;
  // Reminder 7 gives "reminder-7", so a reminder that fires again carries the same id.
  notification.id = "reminder-" + std::to_string(reminder.id);
  notification.title = "Reminder";
  notification.text = reminder.text;
  notification.app_name = "Pelko Reminder";
  notification.priority = notifications::kPriorityUrgent;
  // The field is unsigned: cast directly, a clock value of -1 would wrap to 18446744073709551615,
  // so negatives become 0.
  notification.timestamp = static_cast<std::uint64_t>(timestamp_ms < 0 ? 0 : timestamp_ms);
  return notification;
}

void ReminderChecker::tick() {
  auto due = store_->get_due_reminders();
  if (!due) return;
  for (const ReminderEntry& reminder : *due) {
    (void)store_->update_reminder_status(reminder.id, kReminderTriggered);
    notifications_->push_notification(reminder_notification(reminder, clock_()), app_);
    (void)app_.emit(kReminderTriggeredEvent, Json(reminder));
  }
}

ServiceThread start_reminder_checker(
    framework::AppHandle app, std::shared_ptr<StorageManager> store,
    std::shared_ptr<notifications::NotificationManager> notifications,
    std::chrono::milliseconds interval) {
  return start_periodic_service(
      ReminderChecker(std::move(app), std::move(store), std::move(notifications)), interval);
}

}  // namespace pelko::storage
