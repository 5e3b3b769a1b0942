#pragma once
// The notification records handed to the page, with their JSON form: every
// key always written (null for an absent value), read from an object (keys
// in any order, unknown keys skipped) or from an array holding every field
// by position.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace pelko::notifications {

inline constexpr const char* kPriorityUrgent = "urgent";
inline constexpr const char* kPriorityNormal = "normal";

struct NotificationAction {
  std::string id;
  std::string label;
  std::optional<bool> primary;

  bool operator==(const NotificationAction&) const = default;
};

struct AppNotification {
  std::string id;
  std::string title;
  std::string text;
  std::optional<std::string> app_name;
  std::optional<std::string> app_icon;  // a data URL
  std::optional<std::string> aumid;
  std::optional<std::string> target;
  std::string priority;  // only exactly "urgent" changes the queue order
  std::optional<std::vector<NotificationAction>> actions;
  // Unix seconds for captured notifications, Unix milliseconds for reminders.
  std::uint64_t timestamp = 0;

  bool operator==(const AppNotification&) const = default;
};

void to_json(Json& json, const NotificationAction& action);
void to_json(Json& json, const AppNotification& notification);

}  // namespace pelko::notifications

namespace pelko {

template <>
struct JsonDecoder<notifications::NotificationAction> {
  static Expected<notifications::NotificationAction> decode(const Json& value);
};

template <>
struct JsonDecoder<notifications::AppNotification> {
  static Expected<notifications::AppNotification> decode(const Json& value);
};

}  // namespace pelko
