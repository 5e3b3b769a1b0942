#pragma once
// Fires due reminders: each one is marked "triggered", queued as an urgent
// in-app notification (which emits "notification-received") and announced
// with "reminder:triggered" carrying the reminder as read (still "pending").
#include <chrono>
#include <memory>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "notifications/notification_manager.hpp"
#include "storage/clock.hpp"
#include "storage/reminder_entry.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {

inline constexpr const char* kReminderTriggeredEvent = "reminder:triggered";
inline constexpr std::chrono::milliseconds kReminderCheckInterval{3000};

// The in-app notification announcing a fired reminder; timestamp in Unix ms.
notifications::AppNotification reminder_notification(const ReminderEntry& reminder,
                                                     std::int64_t timestamp_ms);

// One cycle of the checker; keeps nothing between cycles.
class ReminderChecker {
 public:
  ReminderChecker(framework::AppHandle app, std::shared_ptr<StorageManager> store,
                  std::shared_ptr<notifications::NotificationManager> notifications,
                  UnixMillisClock clock = system_unix_millis)
      : app_(std::move(app)),
        store_(std::move(store)),
        notifications_(std::move(notifications)),
        clock_(std::move(clock)) {}

  // Fires every reminder that is due now. A failed due query fires nothing
  // (the next cycle tries again); a failed status update still fires, and
  // the reminder fires again next cycle.
  void tick();

 private:
  framework::AppHandle app_;
  std::shared_ptr<StorageManager> store_;
  std::shared_ptr<notifications::NotificationManager> notifications_;
  UnixMillisClock clock_;
};

// Starts the checker as a periodic service (core/periodic_service.hpp): sleep
// interval, tick, until stopped; the answer owns the thread. interval is
// shortened only by tests.
[[nodiscard]] ServiceThread start_reminder_checker(
    framework::AppHandle app, std::shared_ptr<StorageManager> store,
    std::shared_ptr<notifications::NotificationManager> notifications,
    std::chrono::milliseconds interval = kReminderCheckInterval);

}  // namespace pelko::storage
