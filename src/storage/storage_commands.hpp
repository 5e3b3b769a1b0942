#pragma once
#include <span>

#include "shell/command_row.hpp"

namespace pelko::storage {

// The rows of the store's commands: db_list_reminders, db_create_reminder,
// db_delete_reminder.
std::span<const shell::CommandRow> storage_command_rows();

}  // namespace pelko::storage
