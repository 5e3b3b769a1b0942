#pragma once
// The command dispatcher: matches a call's name against the command table,
// decodes its arguments in order and runs it, on the main thread or, for the
// commands that wait on a peer, on that peer's lane.
#include <chrono>
#include <memory>
#include <string_view>
#include <vector>

#include "commands/command_row.hpp"
#include "commands/peer_lanes.hpp"
#include "framework/app_handle.hpp"
#include "framework/ipc.hpp"

namespace pelko::commands {

// A call on a peer's lane not answered by then is rejected with
// command_timed_out_text; its own answer, should it come, is dropped. On the
// store's lane the time counts from the later of the call's arrival and the
// last call the lane finished (PeerLanes::late_at).
inline constexpr std::chrono::milliseconds kCommandDeadline{5000};

std::string command_timed_out_text(std::string_view command);
std::string command_refused_text(std::string_view command);

class IpcDispatcher {
 public:
  explicit IpcDispatcher(std::vector<Command> table,
                         std::chrono::milliseconds deadline = kCommandDeadline);

  // Answers false, leaving the call unanswered, for a name not in the table.
  bool operator()(const framework::AppHandle& app, framework::Invocation& invocation);

  // The command of exactly this name; allocates nothing.
  const Command* find(std::string_view name) const;

  // Any thread: the peer lanes end after the calls they serve; later calls
  // for them are refused.
  void request_stop() { lanes_->request_stop(); }
  // Waits for the lanes' threads.
  void join() { lanes_->join(); }

 private:
  // Shared with the calls queued on a lane.
  std::shared_ptr<const std::vector<Command>> table_;
  std::chrono::milliseconds deadline_;
  std::shared_ptr<PeerLanes> lanes_ = std::make_shared<PeerLanes>();
};

}  // namespace pelko::commands
