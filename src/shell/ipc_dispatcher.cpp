#include "shell/ipc_dispatcher.hpp"

#include <algorithm>

#include "framework/app.hpp"

namespace pelko::shell {

IpcDispatcher::IpcDispatcher(ShellServices services, std::span<const CommandRow> table)
    : services_(std::make_shared<ShellServices>(std::move(services))), table_(table) {}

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
  // A task owns everything it needs (the call is moved, never copied); its
  // answer may come after the answers of later calls.
  app.runtime().spawn(
      [app, invocation = std::move(invocation), row, services = services_]() mutable {
        const framework::Responder responder = invocation.responder;
        try {
          CommandCall call(app, invocation);
          row->serve(call, *services);
        } catch (...) {
          framework::reject_failed_call(responder, row->name);
        }
      });
  return true;
}

}  // namespace pelko::shell
