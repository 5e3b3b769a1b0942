#pragma once
// The window that has the keyboard focus, and whether its program is one
// whose screen content must never be captured (password managers and
// credential tools).
#include <functional>
#include <string>
#include <string_view>

namespace pelko::context {

struct ActiveWindowInfo {
  std::string title;         // empty without a focused window
  std::string process_name;  // the executable's file name; empty when unknown
  bool is_blocked = false;
};

// Any source of the focused window; capture asks one first.
using ActiveWindowSource = std::function<ActiveWindowInfo()>;

// Whether the process name contains an entry of the built-in blocklist,
// compared in lower case. Entries are written with ".exe", which Linux names
// lack: a name matches an entry with or without it.
bool is_blocked_process(std::string_view process_name);

// The focused window of this thread's X display (_NET_ACTIVE_WINDOW): its
// title, its process's executable name (_NET_WM_PID) and the blocklist's
// verdict. Empty texts, not blocked, without a display or a focused window.
ActiveWindowInfo get_active_window_info();

}  // namespace pelko::context
