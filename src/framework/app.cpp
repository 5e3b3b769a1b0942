// Building the application and running its event loop.
#include "framework/app.hpp"

#include "framework/entry_guard.hpp"

namespace pelko::framework {

std::string command_not_found_text(std::string_view command) {
  return "command `" + std::string(command) + "` not found";
}

std::string command_failed_text(std::string_view command, const std::string& error) {
  return "command `" + std::string(command) + "` failed: " + error;
}

void serve_call(const CommandHandler& handler, const AppHandle& app, Invocation invocation) {
  // The handler may move the call away (to a task): keep what the answer needs.
  const std::string command = invocation.command;
  const Responder responder = invocation.responder;
  try {
    if (!handler || !handler(app, invocation)) responder.reject(command_not_found_text(command));
  } catch (...) {
    reject_failed_call(responder, command);
  }
}

void reject_failed_call(const Responder& responder, std::string_view command) noexcept {
  const auto error = std::current_exception();
  report_escaped_exception(error);
  guard_entry([&] { responder.reject(command_failed_text(command, escaped_error_text(error))); });
}

void deliver_window_event(const WindowEventHandler& handler, const AppHandle& app, Window& window,
                          const WindowEvent& event) {
  if (handler) guard_entry([&] { handler(app, window, event); });
}

}  // namespace pelko::framework
