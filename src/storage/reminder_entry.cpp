// The reminder's JSON form.
#include "storage/reminder_entry.hpp"

namespace pelko::storage {

// Writes a reminder as a JSON object, replacing whatever the target held; numbers and strings go
// in unconverted.
void to_json(Json& json, const ReminderEntry& entry) {
  json = Json::object();
  json["id"] = entry.id;
  json["text"] = entry.text;
  json["due_time"] = entry.due_time;
  json["status"] = entry.status;
  json["created_at"] = entry.created_at;
}

}  // namespace pelko::storage
