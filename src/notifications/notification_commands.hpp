#pragma once
// The rows of the in-app queue's commands, over the queue: push_notification,
// pop_notification.
#include <span>

#include "commands/command_row.hpp"
#include "notifications/notification_manager.hpp"

namespace pelko::notifications {

std::span<const commands::CommandRow<NotificationManager>> notification_command_rows();

}  // namespace pelko::notifications
