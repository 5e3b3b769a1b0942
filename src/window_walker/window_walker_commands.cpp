#include "window_walker/window_walker_commands.hpp"

#include "notifications/app_executable.hpp"
#include "window_walker/focus_app_window.hpp"
#include "window_walker/ignore_list.hpp"
#include "window_walker/walkable_windows.hpp"

namespace pelko::window_walker {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_get_walkable_windows(CommandCall& call, ShellServices&) {
  Json windows = Json::array();
  for (const auto& window : get_walkable_windows())
    windows.push_back(window);
  call.resolve(windows);
}

void serve_set_window_ignore_list(CommandCall& call, ShellServices&) {
  std::vector<std::string> list;
  if (!call.arg("list", list)) return;
  set_window_ignore_list(list);
  call.resolve(nullptr);
}

void serve_focus_app_window(CommandCall& call, ShellServices& services) {
  std::string app_name;
  if (!call.arg("appName", app_name)) return;
  call.answer(focus_app_window(app_name, notifications::find_app_executable, services.follow_ups));
}

constexpr shell::CommandRow kCommands[] = {
    {"get_walkable_windows", shell::RunsOn::XServer, serve_get_walkable_windows},
    {"set_window_ignore_list", shell::RunsOn::MainThread, serve_set_window_ignore_list},
    {"focus_app_window", shell::RunsOn::XServer, serve_focus_app_window},
};

}  // namespace

std::span<const shell::CommandRow> window_walker_command_rows() {
  return kCommands;
}

}  // namespace pelko::window_walker
