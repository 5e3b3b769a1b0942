#pragma once
// The notification listener: every 1.5 s it reads the system's notification
// list and hands each notification it has not seen before to the page, as
// "dev:log" (who sent it) and, when it has any text, as
// "system-notification-received". Notifications listed at the first read are
// only recorded as seen.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/thread.hpp"
#include "framework/app_handle.hpp"
#include "notifications/app_resolution.hpp"
#include "notifications/notification_manager.hpp"
#include "notifications/notification_source.hpp"

namespace pelko::notifications {

inline constexpr const char* kSystemNotificationEvent = "system-notification-received";
inline constexpr const char* kDevLogEvent = "dev:log";
inline constexpr std::chrono::milliseconds kListenerInterval{1500};
// Ids kept after the first read; one more evicts the oldest.
inline constexpr std::size_t kSeenIdBound = 101;

struct TitleAndBody {
  std::string title;
  std::string body;
};

// The first non-empty text is the title, the next the body, and every later
// text is added to the body after one space (also an empty one, once the
// body has begun). Nothing is trimmed.
TitleAndBody title_and_body(const std::vector<std::string>& texts);

// The "dev:log" line for a sender; the values are inserted as they are.
std::string dev_log_line(const SourceApp& app);

class NotificationListener {
 public:
  // Names and pictures a sender (see resolve_app_source).
  using Resolve = std::function<AppSource(const SourceApp& sender)>;
  using UnixSeconds = std::function<std::uint64_t()>;

  NotificationListener(framework::AppHandle app, SharedSeenIds seen,
                       std::shared_ptr<NotificationSource> source, Resolve resolve,
                       UnixSeconds now);

  // Asks the source for access; false means the listener ends for good.
  bool baseline();
  // One pass: the seeding pass until the first successful read, then the
  // announcement of every notification not seen before.
  void tick();

 private:
  void seed(const std::vector<std::optional<SourceNotification>>& list);
  void process(const SourceNotification& notification);
  bool mark_seen(std::uint32_t id);

  framework::AppHandle app_;
  SharedSeenIds seen_;
  std::shared_ptr<NotificationSource> source_;
  Resolve resolve_;
  UnixSeconds now_;
  bool seeding_ = true;
};

// Starts the listener over the notifications on the session bus as a
// periodic service on a thread of its own, which the answer owns; returns at
// once. A refused or failed start ends it silently.
[[nodiscard]] ServiceThread start_notification_listener(framework::AppHandle app,
                                                        SharedSeenIds seen);

}  // namespace pelko::notifications
