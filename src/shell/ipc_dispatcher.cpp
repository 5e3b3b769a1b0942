/*
 * Routes each call by its row: main-thread rows are served before the dispatcher returns, others
 * are queued on their peer's lane with a timer that rejects them at the deadline. True means the
 * call was taken on, even if it was refused; false means the name is unknown. Queued work keeps a
 * pointer to its row, so the table's rows must outlive it.
 */
#include "shell/ipc_dispatcher.hpp"

#include <algorithm>

#include "framework/app.hpp"

namespace pelko::shell {

std::string command_timed_out_text(std::string_view command) {
  return "command `" + std::string(command) + "` timed out";
}

std::string command_refused_text(std::string_view command) {
  return "command `" + std::string(command) + "` refused: too many calls wait for the same peer";
}

IpcDispatcher::IpcDispatcher(ShellServices services, std::span<const CommandRow> table,
                             std::chrono::milliseconds deadline)
    : services_(std::make_shared<ShellServices>(std::move(services))),
      table_(table),
      deadline_(deadline) {}

const CommandRow* IpcDispatcher::find(std::string_view name) const {
  for (const auto& row : table_) {
    if (row.name.size() == name.size() && row.name == name) return &row;
  }
  return nullptr;
}

bool IpcDispatcher::operator()(const framework::AppHandle& app, framework::Invocation& invocation) {
  const CommandRow* row = find(invocation.command);
  if (row == nullptr) return false;
  if (row->runs_on == RunsOn::MainThread) {
    CommandCall call(app, invocation);
    row->serve(call, *services_);
    return true;
  }
  // The call owns everything it needs (it is moved, never copied); its
  // answer may come after the answers of later calls.
  const framework::Responder responder = invocation.responder;
  // The responder was copied out first because the invocation moves into the closure, yet the
  // refusal and the timer below still need a way to answer.
  const bool queued =
      lanes_->run(row->runs_on, responder,
                  [app, invocation = std::move(invocation), row, services = services_]() mutable {
                    const framework::Responder responder = invocation.responder;
                    try {
                      CommandCall call(app, invocation);
                      row->serve(call, *services);
                    } catch (...) {
                      framework::reject_failed_call(responder, row->name);
                    }
                  });
  if (!queued) {
    responder.reject(command_refused_text(row->name));
    return true;
  }
  // The clock starts at queueing, so time spent waiting behind other calls on the lane counts
  // towards the deadline.
  app.runtime().spawn_after(
      deadline_, [responder, name = row->name] { responder.reject(command_timed_out_text(name)); });
  return true;
}

}  // namespace pelko::shell
