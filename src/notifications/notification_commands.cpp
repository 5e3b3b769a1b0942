// The in-app queue's command rows.
#include "notifications/notification_commands.hpp"

namespace pelko::notifications {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Lets the page push to and pop from the in-app queue through a table that ties each command name
// to its handler. Both handlers run on the main thread and answer through the call; a push whose
// argument cannot be read returns before it touches the queue.
void serve_push_notification(CommandCall& call, NotificationManager& queue) {
  AppNotification notification;
  if (!call.arg("notif", notification)) return;
  queue.push_notification(std::move(notification), call.app());
  call.resolve(nullptr);
}

// An empty queue is answered with null, not with an error.
void serve_pop_notification(CommandCall& call, NotificationManager& queue) {
  auto notification = queue.pop_notification();
  call.resolve(notification ? Json(*notification) : Json(nullptr));
}

constexpr commands::CommandRow<NotificationManager> kCommands[] = {
    {"push_notification", RunsOn::MainThread, serve_push_notification},
    {"pop_notification", RunsOn::MainThread, serve_pop_notification},
};

}  // namespace

// The span views a static table, so it stays valid for the whole run.
std::span<const commands::CommandRow<NotificationManager>> notification_command_rows() {
  return kCommands;
}

}  // namespace pelko::notifications
