#pragma once
// The rows of the store's commands, over the store: db_list_reminders,
// db_create_reminder, db_delete_reminder.
#include <span>

#include "commands/command_row.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::storage {

std::span<const commands::CommandRow<StorageManager>> storage_command_rows();

}  // namespace pelko::storage
