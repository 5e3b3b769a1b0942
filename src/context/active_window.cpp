// The focused window's record for the page, and the lists of processes whose
// windows are never captured or read.
#include "context/active_window.hpp"

#include <array>

#include "core/poison_mutex.hpp"
#include "core/text.hpp"
#include "window_walker/name_list.hpp"

namespace pelko::context {
namespace {

PoisonMutex<std::vector<std::string>>& custom_blocklist() {
  static PoisonMutex<std::vector<std::string>> list;
  return list;
}

}  // namespace

void to_json(Json& json, const ActiveWindowInfo& info) {
  json = Json::object();
  json["title"] = info.title;
  json["process_name"] = info.process_name;
  json["is_blocked"] = info.is_blocked;
}

std::span<const std::string> builtin_blocklist() {
  static const std::array<std::string, 11> entries = {
      "1password.exe", "bitwarden.exe", "keepass.exe", "keepassxc.exe", "lastpass.exe", "authy.exe",
      "dashlane.exe",  "nordpass.exe",  "enpass.exe",  "cmdkey.exe",    "credman.exe"};
  return entries;
}

void set_custom_blocklist(const std::vector<std::string>& list) {
  auto normalized = window_walker::normalize_name_list(list);
  auto guard = custom_blocklist().lock();
  if (!guard) return;
  **guard = std::move(normalized);
}

bool custom_blocklist_names(std::string_view lower_process_name) {
  auto guard = custom_blocklist().lock();
  if (!guard) return false;
  return window_walker::names_process(**guard, lower_process_name);
}

namespace {

bool blocked_by_lists(std::string_view process_name,
                      const std::function<bool(std::string_view)>& custom_names) {
  const std::string lower = to_lower_full(process_name);
  const bool builtin = window_walker::names_process(builtin_blocklist(), lower);
  // The custom list is read whatever the built-in answer.
  const bool custom = custom_names(lower);
  return builtin || custom;
}

}  // namespace

bool is_blocked_process(std::string_view process_name) {
  return blocked_by_lists(process_name, custom_blocklist_names);
}

ActiveWindowInfo describe_active_window(const std::optional<FocusedWindow>& focused,
                                        const std::function<bool(std::string_view)>& custom_names) {
  ActiveWindowInfo info;
  if (!focused) return info;
  info.title = focused->title;
  info.process_name = focused->process_name;
  info.is_blocked = blocked_by_lists(info.process_name, custom_names);
  return info;
}

}  // namespace pelko::context
