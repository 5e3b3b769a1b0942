#pragma once
// The command dispatcher: matches a call's name against the command table,
// decodes its arguments in order and runs it, on the main thread or, for the
// commands that wait on a peer, on that peer's lane.
#include <chrono>
#include <memory>
#include <span>
#include <string_view>

#include "framework/app_handle.hpp"
#include "framework/ipc.hpp"
#include "shell/command_row.hpp"
#include "shell/peer_lanes.hpp"

namespace pelko::shell {

// A call on a peer's lane not answered by then is rejected with
// command_timed_out_text; its own answer, should it come, is dropped.
inline constexpr std::chrono::milliseconds kCommandDeadline{5000};

std::string command_timed_out_text(std::string_view command);
std::string command_refused_text(std::string_view command);

// The program's command table: every area's rows, one row per command.
std::span<const CommandRow> command_table();

class IpcDispatcher {
 public:
  IpcDispatcher(ShellServices services, std::span<const CommandRow> table = command_table(),
                std::chrono::milliseconds deadline = kCommandDeadline);

  // Answers false, leaving the call unanswered, for a name not in the table.
  bool operator()(const framework::AppHandle& app, framework::Invocation& invocation);

  // The row for exactly this name; allocates nothing.
  const CommandRow* find(std::string_view name) const;

  // Any thread: the peer lanes end after the calls they serve; later calls
  // for them are refused.
  void request_stop() { lanes_->request_stop(); }
  // Waits for the lanes' threads.
  void join() { lanes_->join(); }

 private:
  std::shared_ptr<ShellServices> services_;
  std::span<const CommandRow> table_;
  std::chrono::milliseconds deadline_;
  std::shared_ptr<PeerLanes> lanes_ = std::make_shared<PeerLanes>();
};

}  // namespace pelko::shell
