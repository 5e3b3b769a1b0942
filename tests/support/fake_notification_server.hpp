#pragma once
// A small desktop notification server on the session bus: answers Notify with
// a new id (or the id it replaces) and closes notifications on request. It
// also takes GLib's notification interface, whose calls it only accepts.
#include <atomic>
#include <cstdint>
#include <memory>

#include "support/bus_service.hpp"

namespace pelko::testing {

class FakeNotificationServer {
 public:
  FakeNotificationServer();
  bool wait_until_owned(std::chrono::milliseconds timeout) {
    return service_->wait_until_owned(timeout) && gtk_service_->wait_until_owned(timeout);
  }
  // Emits NotificationClosed for id, as a server does when a notification expires.
  void close(std::uint32_t id);
  int notify_calls() const { return notify_calls_; }

 private:
  std::atomic<std::uint32_t> last_id_{0};
  std::atomic<int> notify_calls_{0};
  std::unique_ptr<BusService> service_;
  std::unique_ptr<BusService> gtk_service_;
};

}  // namespace pelko::testing
