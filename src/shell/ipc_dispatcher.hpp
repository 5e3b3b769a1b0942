#pragma once
// The command dispatcher: matches a call's name against the command table,
// decodes its arguments in order and runs it, on the main thread or, for the
// commands marked as tasks, on the runtime.
#include <memory>
#include <span>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/ipc.hpp"
#include "shell/command_row.hpp"

namespace pelko::shell {

// The program's command table: every area's rows, one row per command.
std::span<const CommandRow> command_table();

class IpcDispatcher {
 public:
  IpcDispatcher(ShellServices services, std::span<const CommandRow> table = command_table());

  // Answers false, leaving the call unanswered, for a name not in the table.
  bool operator()(const framework::AppHandle& app, framework::Invocation& invocation);

  // The row for exactly this name; allocates nothing.
  const CommandRow* find(std::string_view name) const;

 private:
  std::shared_ptr<ShellServices> services_;
  std::span<const CommandRow> table_;
};

}  // namespace pelko::shell
