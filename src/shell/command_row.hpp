#pragma once
// One row of the command table. Each area keeps the rows of its own commands
// beside its code (a `<area>_command_rows()` function answering a span of
// static rows); the shell's command table only concatenates them.
#include <memory>
#include <string_view>

#include "shell/clipboard_read.hpp"
#include "shell/command_call.hpp"
#include "shell/desktop.hpp"
#include "shell/screen_follow.hpp"

namespace pelko::shell {

// What the command bodies reach beyond the application handle.
struct ShellServices {
  std::shared_ptr<Desktop> desktop;
  std::shared_ptr<ClipboardReads> clipboard = std::make_shared<ClipboardReads>();
  // The monitor the main window covers; the window-event handler shares it.
  std::shared_ptr<MonitorChoice> monitor = std::make_shared<MonitorChoice>();
};

// Task rows run on the runtime, may block their worker, and may answer after
// later calls; every other row runs on the main thread.
enum class RunsOn { MainThread, Task };

struct CommandRow {
  std::string_view name;
  RunsOn runs_on;
  void (*serve)(CommandCall& call, ShellServices& services);
};

}  // namespace pelko::shell
