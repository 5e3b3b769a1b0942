// Starting the notification listener over the session bus.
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

// Refused or failed access ends the service: captured notifications stay
// off until the next start of the program.
ServiceThread start_notification_listener(framework::AppHandle app, SharedSeenIds seen) {
  return start_periodic_service(
      NotificationListener(
          std::move(app), std::move(seen), std::make_shared<BusNotificationSource>(),
          [](const SourceApp& sender) {
            return resolve_app_source(sender.aumid, sender.display_name, sender.icon);
          },
          unix_seconds),
      kListenerInterval);
}

}  // namespace pelko::notifications
