#pragma once
// The command dispatcher: matches a call's name against the command table,
// decodes its arguments in order and runs it, on the main thread or, for the
// commands marked as tasks, on the runtime.
#include <memory>
#include <span>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/ipc.hpp"
#include "shell/clipboard_read.hpp"
#include "shell/command_call.hpp"
#include "shell/desktop.hpp"

namespace pelko::shell {

// What the command bodies reach beyond the application handle.
struct ShellServices {
  std::shared_ptr<Desktop> desktop;
  std::shared_ptr<ClipboardReads> clipboard = std::make_shared<ClipboardReads>();
};

enum class RunsOn { MainThread, Task };

struct CommandRow {
  std::string_view name;
  RunsOn runs_on;
  void (*serve)(CommandCall& call, ShellServices& services);
};

// The program's command table, one row per command.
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
