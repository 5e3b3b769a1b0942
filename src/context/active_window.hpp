#pragma once
// The window that has the keyboard focus, with its process, and whether that
// process is one whose windows must never be captured or read: password
// managers and credential tools (a built-in list) and the custom list.
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace pelko::context {

struct ActiveWindowInfo {
  std::string title;         // empty with no focused window
  std::string process_name;  // the executable's name, letters as the system has them
  bool is_blocked = false;
};

void to_json(Json& json, const ActiveWindowInfo& info);

// Any source of the focused window; capture asks one first.
using ActiveWindowSource = std::function<ActiveWindowInfo()>;

// The built-in entries, tried in this order. Written the Windows way; the
// ".exe" rule of the name lists makes them block the Linux programs too.
std::span<const std::string> builtin_blocklist();

// Replaces the custom list with normalize_name_list(list). After a holder of
// its lock failed inside it, the list is left as it was.
void set_custom_blocklist(const std::vector<std::string>& list);

// Whether the custom list names the lower-cased process name; an unusable
// list names nothing.
bool custom_blocklist_names(std::string_view lower_process_name);

// Whether the built-in or the custom list names the process (any case).
bool is_blocked_process(std::string_view process_name);

// What is known of the focused window.
struct FocusedWindow {
  std::string title;
  std::string process_name;
};

// The record for the focused window (none: no window has the focus). The
// built-in list is tried first, then the custom list through custom_names;
// with no focused window neither is consulted.
ActiveWindowInfo describe_active_window(
    const std::optional<FocusedWindow>& focused,
    const std::function<bool(std::string_view)>& custom_names = custom_blocklist_names);

// The focused window of the desktop now. Never fails: what cannot be read is
// empty.
ActiveWindowInfo get_active_window_info();

}  // namespace pelko::context
