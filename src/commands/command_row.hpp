#pragma once
// One row of the command table: a command's name, where it runs and what
// serves it. Each area keeps the rows of its own commands beside its code (a
// `<area>_command_rows()` function answering a span of static rows) and they
// receive that area's own state; the program's command table binds every
// area's rows to its state, and the dispatcher runs the bound commands.
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "commands/command_call.hpp"

namespace pelko::commands {

// Where a row runs. MainThread rows answer from memory, or hand the call to a
// service of their own that answers later. Every other row waits on the peer
// it names (the X server beyond one property read, the sound server, the
// session bus, the disk, the program's own store) and runs on that peer's
// lane: a thread of its own, one call after the other, with a deadline. A
// stalled peer holds only the calls that need it, and such a call may answer
// after later ones. The store's lane takes whole bursts of the page's calls
// (see PeerLanes); Disk is for the rest of the file system.
enum class RunsOn { MainThread, XServer, SoundServer, SessionBus, Disk, Store };

// A row of an area whose commands read or change Area, its state.
template <class Area = void>
struct CommandRow {
  std::string_view name;
  RunsOn runs_on;
  void (*serve)(CommandCall& call, Area& area);
};

// A row of an area whose commands keep no state of the program's.
template <>
struct CommandRow<void> {
  std::string_view name;
  RunsOn runs_on;
  void (*serve)(CommandCall& call);
};

// A row bound to its area's state: what the dispatcher runs.
struct Command {
  std::string_view name;
  RunsOn runs_on;
  std::function<void(CommandCall& call)> serve;
};

template <class Area>
void add_commands(std::vector<Command>& table, std::span<const CommandRow<Area>> rows,
                  std::shared_ptr<Area> area) {
  for (const auto& row : rows) {
    table.push_back({row.name, row.runs_on,
                     [serve = row.serve, area](CommandCall& call) { serve(call, *area); }});
  }
}

inline void add_commands(std::vector<Command>& table, std::span<const CommandRow<>> rows) {
  for (const auto& row : rows)
    table.push_back({row.name, row.runs_on, row.serve});
}

}  // namespace pelko::commands
