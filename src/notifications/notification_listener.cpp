// The notification listener's pass: new notifications to the page, once each.
#include "notifications/notification_listener.hpp"

#include <algorithm>

#include "notifications/notification_record.hpp"

namespace pelko::notifications {

// Turns each listing of the system's notifications into events for the page, once per id. The
// first list that can be read only fills the shared seen ids; after that, tick hands each entry to
// process, which marks the id, logs the sender and emits a record. baseline has to succeed before
// the first tick.
TitleAndBody title_and_body(const std::vector<std::string>& texts) {
  TitleAndBody out;
  for (const auto& text : texts) {
    if (out.title.empty()) {
      out.title = text;
    } else if (out.body.empty()) {
      out.body = text;
    } else {
      // With "", "Mail", "Hi", "", "you" the title is "Mail" and the body grows from "Hi" to "Hi "
      // to "Hi  you", with two spaces.
      out.body += ' ';
      out.body += text;
    }
  }
  return out;
}

std::string dev_log_line(const SourceApp& app) {
  return "[Notification AppInfo] AUMID='" + app.aumid + "', DisplayName='" + app.display_name +
         "', Id='" + app.app_id + "'";
}

NotificationListener::NotificationListener(framework::AppHandle app, SharedSeenIds seen,
                                           std::shared_ptr<NotificationSource> source,
                                           Resolve resolve, UnixSeconds now)
    : app_(std::move(app)),
      seen_(std::move(seen)),
      source_(std::move(source)),
      resolve_(std::move(resolve)),
      now_(std::move(now)) {}

bool NotificationListener::baseline() {
  return source_->request_access();
}

void NotificationListener::tick() {
  auto list = source_->read();
  // A failed read leaves seeding_ set, so the next list that can be read is still recorded
  // silently. An empty list does count as read and ends the seeding.
  if (!list) return;
  if (seeding_) {
    seed(*list);
    return;
  }
  for (const auto& notification : *list) {
    if (notification) process(*notification);
  }
}

void NotificationListener::seed(const std::vector<std::optional<SourceNotification>>& list) {
  auto ids = seen_->lock();
  if (ids) {
    for (const auto& notification : list) {
      if (notification && notification->id) (*ids)->push_back(*notification->id);
    }
  }
  seeding_ = false;
}

// Tests and records the id under one lock; true means the caller is the first to see it.
bool NotificationListener::mark_seen(std::uint32_t id) {
  auto ids = seen_->lock();
  // A list whose holder failed cannot tell what was announced: announce none.
  if (!ids) return false;
  auto& list = **ids;
  if (std::ranges::find(list, id) != list.end()) return false;
  // At 101 ids one leaves for each that enters, so the length stays the same.
  if (list.size() >= kSeenIdBound) list.pop_front();
  list.push_back(id);
  return true;
}

void NotificationListener::process(const SourceNotification& notification) {
  const std::uint32_t id = notification.id.value_or(0);
  // Marked before anything is emitted, so a failed emission is not tried again on the next pass.
  if (!mark_seen(id)) return;
  auto [title, body] = title_and_body(notification.texts);
  const SourceApp& sender = notification.app;
  (void)app_.emit(kDevLogEvent, Json(dev_log_line(sender)));
  AppSource source = resolve_(sender);
  // An empty title means that every text was empty, because the first non-empty one becomes the
  // title. The sender has been logged by then.
  if (title.empty()) return;

  AppNotification record;
  record.id = std::to_string(id);
  record.title = std::move(title);
  record.text = std::move(body);
  record.app_name = std::move(source.name);
  record.app_icon = std::move(source.icon);
  // Left unset when empty, so that the page gets null and not "".
  if (!sender.aumid.empty()) record.aumid = sender.aumid;
  record.priority = kPriorityNormal;
  record.timestamp = now_();
  (void)app_.emit(kSystemNotificationEvent, Json(record));
}

}  // namespace pelko::notifications
