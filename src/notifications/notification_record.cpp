// The notification records' JSON forms.
#include "notifications/notification_record.hpp"

namespace pelko::notifications {
namespace {

// Converts notification records to JSON and back. Writing fills an object key by key, with null
// for absent values; reading goes through a RecordReader, which collects the fields and is asked
// for an error once at the end. A new field has to be added to the struct, to to_json and to
// decode together.
template <class T>
Json optional_json(const std::optional<T>& value) {
  // Tests presence, not the value: a primary of false is written as false, and only an unset one
  // as null.
  return value ? Json(*value) : Json(nullptr);
}

}  // namespace

void to_json(Json& json, const NotificationAction& action) {
  json = Json::object();
  json["id"] = action.id;
  json["label"] = action.label;
  json["primary"] = optional_json(action.primary);
}

void to_json(Json& json, const AppNotification& notification) {
  json = Json::object();
  json["id"] = notification.id;
  json["title"] = notification.title;
  json["text"] = notification.text;
  json["app_name"] = optional_json(notification.app_name);
  json["app_icon"] = optional_json(notification.app_icon);
  json["aumid"] = optional_json(notification.aumid);
  json["target"] = optional_json(notification.target);
  json["priority"] = notification.priority;
  // A list that is present but empty is written as an empty array, distinct from null. Its
  // elements go through the NotificationAction overload above.
  json["actions"] = optional_json(notification.actions);
  json["timestamp"] = notification.timestamp;
}

}  // namespace pelko::notifications

namespace pelko {

using notifications::AppNotification;
using notifications::NotificationAction;

Expected<NotificationAction> JsonDecoder<NotificationAction>::decode(const Json& value) {
  NotificationAction action;
  // The 3 matches the three reads below and must change with them.
  RecordReader reader(value, "NotificationAction", 3);
  // The order matters for the array form, which is read by position: "a", "Open", true gives id
  // "a", label "Open" and primary true.
  reader.read("id", action.id).read("label", action.label).read("primary", action.primary);
  if (reader.error()) return fail(*reader.error());
  return action;
}

Expected<AppNotification> JsonDecoder<AppNotification>::decode(const Json& value) {
  AppNotification notification;
  RecordReader reader(value, "AppNotification", 10);
  // Same order as the struct's fields, ten in all; swapping two would mix up their values in the
  // array form.
  reader.read("id", notification.id)
      .read("title", notification.title)
      .read("text", notification.text)
      .read("app_name", notification.app_name)
      .read("app_icon", notification.app_icon)
      .read("aumid", notification.aumid)
      .read("target", notification.target)
      .read("priority", notification.priority)
      .read("actions", notification.actions)
      .read("timestamp", notification.timestamp);
  // Checked before the record is returned, so a partly filled one never gets out.
  if (reader.error()) return fail(*reader.error());
  return notification;
}

}  // namespace pelko
