#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::notifications {

// The rows of the in-app queue's commands: push_notification, pop_notification.
std::span<const shell::CommandRow> notification_command_rows();

}  // namespace pelko::notifications
