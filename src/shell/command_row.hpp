#pragma once
// One row of the command table. Each area keeps the rows of its own commands
// beside its code (a `<area>_command_rows()` function answering a span of
// static rows); the shell's command table only concatenates them.
#include <memory>
#include <string_view>

#include "core/worker.hpp"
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
  // The shared worker, for what follows a call.
  RunLater follow_ups;
};

// Where a row runs. MainThread rows answer from memory, or hand the call to a
// service of their own that answers later. Every other row waits on the peer
// it names (the X server beyond one property read, the sound server, the
// session bus, the disk) and runs on that peer's lane: a thread of its own,
// one call after the other, with a deadline. A stalled peer holds only the
// calls that need it, and such a call may answer after later ones.
enum class RunsOn { MainThread, XServer, SoundServer, SessionBus, Disk };

struct CommandRow {
  std::string_view name;
  RunsOn runs_on;
  void (*serve)(CommandCall& call, ShellServices& services);
};

}  // namespace pelko::shell
