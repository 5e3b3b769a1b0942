#pragma once
// A reminder as stored and as the page receives it.
#include <cstdint>
#include <string>

#include "core/json.hpp"

namespace pelko::storage {

inline constexpr const char* kReminderPending = "pending";
inline constexpr const char* kReminderTriggered = "triggered";

// One row of reminders, as the page receives it.
struct ReminderEntry {
  std::int64_t id = 0;
  std::string text;
  std::int64_t due_time = 0;    // Unix seconds, as the page sent it
  std::string status;           // "pending" or "triggered"
  std::int64_t created_at = 0;  // Unix milliseconds
};

// {"id","text","due_time","status","created_at"}, in that order.
void to_json(Json& json, const ReminderEntry& entry);

}  // namespace pelko::storage
