// Finding a call's command and running it where its row says.
#include "commands/ipc_dispatcher.hpp"

#include <algorithm>

#include "framework/app.hpp"

namespace pelko::commands {

std::string command_timed_out_text(std::string_view command) {
  return "command `" + std::string(command) + "` timed out";
}

std::string command_refused_text(std::string_view command) {
  return "command `" + std::string(command) + "` refused: too many calls wait for the same peer";
}

namespace {

// Rejects the call as timed out once its lane says it is late. The store's
// lane moves that moment on while it works through earlier calls, so the
// timer is set again for the new moment until the call is answered. The
// timers hold the lanes weakly: they never keep them, and their threads, past
// the dispatcher.
void answer_when_late(framework::Runtime& runtime, std::weak_ptr<const PeerLanes> lanes,
                      RunsOn peer, framework::Responder responder, std::string_view name,
                      PeerLanes::Clock::time_point arrival, std::chrono::milliseconds deadline) {
  if (responder.answered()) return;
  const auto now = PeerLanes::Clock::now();
  auto late = arrival + deadline;
  if (const auto held = lanes.lock()) late = held->late_at(peer, arrival, deadline);
  if (now >= late) {
    responder.reject(command_timed_out_text(name));
    return;
  }
  runtime.spawn_after(
      std::chrono::ceil<std::chrono::milliseconds>(late - now),
      [&runtime, lanes = std::move(lanes), peer, responder, name, arrival, deadline] {
        answer_when_late(runtime, lanes, peer, responder, name, arrival, deadline);
      });
}

}  // namespace

IpcDispatcher::IpcDispatcher(std::vector<Command> table, std::chrono::milliseconds deadline)
    : table_(std::make_shared<const std::vector<Command>>(std::move(table))), deadline_(deadline) {}

const Command* IpcDispatcher::find(std::string_view name) const {
  for (const auto& command : *table_) {
    if (command.name.size() == name.size() && command.name == name) return &command;
  }
  return nullptr;
}

bool IpcDispatcher::operator()(const framework::AppHandle& app, framework::Invocation& invocation) {
  const Command* command = find(invocation.command);
  if (command == nullptr) return false;
  if (command->runs_on == RunsOn::MainThread) {
    CommandCall call(app, invocation);
    command->serve(call);
    return true;
  }
  // The call owns everything it needs (it is moved, never copied), the table
  // its command lives in included; its answer may come after the answers of
  // later calls.
  const framework::Responder responder = invocation.responder;
  const auto arrival = PeerLanes::Clock::now();
  const bool queued =
      lanes_->run(command->runs_on, responder,
                  [app, invocation = std::move(invocation), command, table = table_]() mutable {
                    const framework::Responder responder = invocation.responder;
                    try {
                      CommandCall call(app, invocation);
                      command->serve(call);
                    } catch (...) {
                      framework::reject_failed_call(responder, command->name);
                    }
                  });
  if (!queued) {
    responder.reject(command_refused_text(command->name));
    return true;
  }
  answer_when_late(app.runtime(), lanes_, command->runs_on, responder, command->name, arrival,
                   deadline_);
  return true;
}

}  // namespace pelko::commands
