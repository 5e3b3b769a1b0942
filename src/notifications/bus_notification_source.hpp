#pragma once
// The notifications other programs show through the desktop notification
// server (org.freedesktop.Notifications), watched as a monitor of the
// session bus. The monitor never answers or sends anything for what it sees;
// GDBus's filter only queues, and a thread of ours does the rest.
#include <memory>
#include <string>

#include "core/thread.hpp"
#include "notifications/notification_source.hpp"

namespace pelko::notifications {

class BusNotificationSource : public NotificationSource {
 public:
  // bus_address empty: the session bus.
  explicit BusNotificationSource(std::string bus_address = {});
  ~BusNotificationSource() override;

  // Becomes a monitor of the bus, read by a thread the source owns; false
  // when the bus refuses or fails.
  bool request_access() override;
  std::optional<std::vector<std::optional<SourceNotification>>> read() override;

  struct State;

 private:
  std::string address_;
  std::shared_ptr<State> state_;
  ServiceThread reader_;  // handles what the monitor sees
};

}  // namespace pelko::notifications
