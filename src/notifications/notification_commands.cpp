#include "notifications/notification_commands.hpp"

namespace pelko::notifications {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_push_notification(CommandCall& call, ShellServices&) {
  auto state = call.state();
  AppNotification notification;
  if (!state || !call.arg("notif", notification)) return;
  state->notifications->push_notification(std::move(notification), call.app());
  call.resolve(nullptr);
}

void serve_pop_notification(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  auto notification = state->notifications->pop_notification();
  call.resolve(notification ? Json(*notification) : Json(nullptr));
}

constexpr shell::CommandRow kCommands[] = {
    {"push_notification", shell::RunsOn::MainThread, serve_push_notification},
    {"pop_notification", shell::RunsOn::MainThread, serve_pop_notification},
};

}  // namespace

std::span<const shell::CommandRow> notification_command_rows() {
  return kCommands;
}

}  // namespace pelko::notifications
