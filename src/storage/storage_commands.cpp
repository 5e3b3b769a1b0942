// The store's command rows.
#include "storage/storage_commands.hpp"

namespace pelko::storage {
namespace {

using commands::CommandCall;
using commands::RunsOn;

// Connects the reminder commands to the store. The table pairs each command name with a handler,
// which reads the arguments it needs, calls one store method and passes the outcome, value or
// error, to call.answer.
void serve_db_list_reminders(CommandCall& call, StorageManager& store) {
  call.answer(store.list_reminders());
}

void serve_db_create_reminder(CommandCall& call, StorageManager& store) {
  std::string text;
  std::int64_t due_at = 0;
  // The first argument that fails ends the handler before the store is touched, and call.answer is
  // not reached.
  if (!call.arg("text", text) || !call.arg("dueAt", due_at)) return;
  call.answer(store.create_reminder(text, due_at));
}

void serve_db_delete_reminder(CommandCall& call, StorageManager& store) {
  std::int64_t id = 0;
  if (!call.arg("id", id)) return;
  call.answer(store.delete_reminder(id));
}

constexpr commands::CommandRow<StorageManager> kCommands[] = {
    {"db_list_reminders", RunsOn::Store, serve_db_list_reminders},
    {"db_create_reminder", RunsOn::Store, serve_db_create_reminder},
    {"db_delete_reminder", RunsOn::Store, serve_db_delete_reminder},
};

}  // namespace

std::span<const commands::CommandRow<StorageManager>> storage_command_rows() {
  // The table has static storage, so the returned span stays valid for the whole run.
  return kCommands;
}

}  // namespace pelko::storage
