#include "storage/storage_commands.hpp"

namespace pelko::storage {
namespace {

using shell::CommandCall;
using shell::ShellServices;

void serve_db_list_reminders(CommandCall& call, ShellServices&) {
  auto state = call.state();
  if (!state) return;
  call.answer(state->storage->list_reminders());
}

void serve_db_create_reminder(CommandCall& call, ShellServices&) {
  auto state = call.state();
  std::string text;
  std::int64_t due_at = 0;
  if (!state || !call.arg("text", text) || !call.arg("dueAt", due_at)) return;
  call.answer(state->storage->create_reminder(text, due_at));
}

void serve_db_delete_reminder(CommandCall& call, ShellServices&) {
  auto state = call.state();
  std::int64_t id = 0;
  if (!state || !call.arg("id", id)) return;
  call.answer(state->storage->delete_reminder(id));
}

constexpr shell::CommandRow kCommands[] = {
    {"db_list_reminders", shell::RunsOn::Disk, serve_db_list_reminders},
    {"db_create_reminder", shell::RunsOn::Disk, serve_db_create_reminder},
    {"db_delete_reminder", shell::RunsOn::Disk, serve_db_delete_reminder},
};

}  // namespace

std::span<const shell::CommandRow> storage_command_rows() {
  return kCommands;
}

}  // namespace pelko::storage
