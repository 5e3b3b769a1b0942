// The application handle's calls; event names are checked before they go out.
#include "framework/app_handle.hpp"

namespace pelko::framework {

bool is_valid_event_name(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

Expected<void> AppHandle::emit(std::string_view name, const Json& payload) const {
  if (!is_valid_event_name(name)) {
    return fail("invalid event name `" + std::string(name) +
                "`: only letters, digits, '-', '/', ':' and '_' are allowed");
  }
  // Text from the system is made valid UTF-8 before it gets here; replace
  // anything that slipped through rather than failing the event.
  return host_->emit_serialized(name, payload.dump(-1, ' ', false, Json::error_handler_t::replace));
}

}  // namespace pelko::framework
