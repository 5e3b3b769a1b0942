#include <chrono>

#include "core/periodic_service.hpp"
#include "notifications/bus_notification_source.hpp"
#include "notifications/notification_listener.hpp"

namespace pelko::notifications {
namespace {

std::uint64_t unix_seconds() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  if (since_epoch.count() < 0) return 0;
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count());
}

}  // namespace

void start_notification_listener(framework::AppHandle app, SharedSeenIds seen) {
  spawn_service_thread([app = std::move(app), seen = std::move(seen)]() mutable {
    NotificationListener listener(
        std::move(app), std::move(seen), std::make_shared<BusNotificationSource>(),
        [](const SourceApp& sender) {
          return resolve_app_source(sender.aumid, sender.display_name, sender.icon);
        },
        unix_seconds);
    // Refused or failed: captured notifications stay off until the next start.
    if (!listener.start()) return;
    run_periodic(listener, kListenerInterval);
  });
}

}  // namespace pelko::notifications
