// The window commands' rows.
#include "window_walker/window_walker_commands.hpp"

#include "window_walker/focus_app_window.hpp"
#include "window_walker/ignore_list.hpp"
#include "window_walker/walkable_windows.hpp"

namespace pelko::window_walker {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Serves the window commands through a table whose rows pair a name with where it runs and its
// handler. A handler reads its arguments from the call, does the work and responds through the
// same call; if an argument cannot be read, it returns before acting.
void serve_get_walkable_windows(CommandCall& call, AppFocusing&) {
  Json windows = Json::array();
  for (const auto& window : get_walkable_windows())
    windows.push_back(window);
  call.resolve(windows);
}

void serve_set_window_ignore_list(CommandCall& call, AppFocusing&) {
  std::vector<std::string> list;
  if (!call.arg("list", list)) return;
  set_window_ignore_list(list);
  call.resolve(nullptr);
}

void serve_focus_app_window(CommandCall& call, AppFocusing& focusing) {
  std::string app_name;
  if (!call.arg("appName", app_name)) return;
  call.answer(focus_app_window(app_name, focusing.find_executable, focusing.follow_ups));
}

// Both rows marked XServer touch desktop windows; storing the ignore list does not.
constexpr commands::CommandRow<AppFocusing> kCommands[] = {
    {"get_walkable_windows", RunsOn::XServer, serve_get_walkable_windows},
    {"set_window_ignore_list", RunsOn::MainThread, serve_set_window_ignore_list},
    {"focus_app_window", RunsOn::XServer, serve_focus_app_window},
};

}  // namespace

// The span stays valid because kCommands has static storage.
std::span<const commands::CommandRow<AppFocusing>> window_walker_command_rows() {
  return kCommands;
}

}  // namespace pelko::window_walker
