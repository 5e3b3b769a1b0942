#pragma once
// The notifications a desktop notification server shows, rebuilt from the
// traffic a bus monitor sees: a Notify call becomes a notification when the
// server's reply gives it its id, a NotificationClosed signal removes it.
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "notifications/notification_source.hpp"

namespace pelko::notifications {

// What a Notify call carries that the listener needs.
struct NotifyCall {
  std::uint32_t replaces_id = 0;
  std::string summary;
  std::string body;
  SourceApp app;
};

class LiveNotifications {
 public:
  using Clock = std::chrono::steady_clock;
  // Notifications kept; the oldest leaves for a new one.
  static constexpr std::size_t kCapacity = 100;
  // Calls whose reply is not seen by then are dropped. As long as a sender
  // waits by default: a server busy with large notifications can take seconds
  // to answer one, and the notification still shows when it does.
  static constexpr std::chrono::seconds kReplyWait{25};

  // A call from sender (its unique name) with its serial; waits for its reply.
  void on_notify(std::string sender, std::uint32_t serial, NotifyCall call, Clock::time_point now);
  // A method return to destination for reply_serial carrying a notification
  // id. A known id (replaces_id) is updated in place, keeping its position.
  void on_reply(const std::string& destination, std::uint32_t reply_serial, std::uint32_t id,
                Clock::time_point now);
  void on_closed(std::uint32_t id);

  // GLib's own notification interface (org.gtk.Notifications) has no reply and
  // names a notification by its application and a text id; it gets an id of
  // ours, from a range the notification server's counter does not reach in
  // practice. Adding the same pair again updates it in place.
  void on_gtk_add(const std::string& app_id, const std::string& id, NotifyCall call);
  void on_gtk_remove(const std::string& app_id, const std::string& id);

  // Oldest first; the texts are the summary and the body.
  std::vector<std::optional<SourceNotification>> list() const;

 private:
  struct Pending {
    std::string sender;
    std::uint32_t serial = 0;
    Clock::time_point arrived;
    NotifyCall call;
  };
  struct Live {
    std::uint32_t id = 0;
    NotifyCall call;
    std::string gtk_key;  // application and id, for GLib's interface only
  };

  void drop_stale(Clock::time_point now);
  void add(Live live);

  std::deque<Pending> pending_;
  std::deque<Live> live_;
  std::uint32_t next_gtk_id_ = 0x80000000u;
};

}  // namespace pelko::notifications
