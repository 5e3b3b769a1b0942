// The input and device monitors' event payloads.
#include "system_events/event_payloads.hpp"

namespace pelko::system_events {

// The keys in these conversions are the names sent out in the event, so renaming one changes the
// message even when the struct stays the same.
void to_json(Json& json, const LockKeyPayload& payload) {
  json = Json{{"key", payload.key}, {"enabled", payload.enabled}};
}

void to_json(Json& json, const BrightnessPayload& payload) {
  json = Json{{"percent", payload.percent}};
}

void to_json(Json& json, const DeviceEventPayload& payload) {
  json = Json{{"kind", payload.kind}, {"name", payload.name}, {"category", payload.category}};
}

}  // namespace pelko::system_events
