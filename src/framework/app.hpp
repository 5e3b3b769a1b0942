#pragma once
// Builds and runs the application: the command handler, the set-up routine
// and the window-event handler are registered, then run() creates the windows
// from the context, calls set-up and runs the event loop on this thread.
#include <functional>

#include "core/expected.hpp"
#include "framework/app_handle.hpp"
#include "framework/context.hpp"
#include "framework/ipc.hpp"
#include "framework/window_event.hpp"

namespace pelko::framework {

// Answers false when it does not know the command; the call is then rejected
// with "command `<name>` not found".
using CommandHandler = std::function<bool(const AppHandle&, Invocation&)>;
using SetupHook = std::function<Expected<void>(const AppHandle&)>;
using WindowEventHandler = std::function<void(const AppHandle&, Window&, const WindowEvent&)>;

struct AppHooks {
  CommandHandler on_command;
  SetupHook setup;
  WindowEventHandler on_window_event;
};

class AppBuilder {
 public:
  AppBuilder& invoke_handler(CommandHandler handler);
  AppBuilder& setup(SetupHook hook);
  AppBuilder& on_window_event(WindowEventHandler handler);
  // Started by a WebDriver session: the page's view is offered to it.
  AppBuilder& automation(bool enabled);

  // Returns only when the event loop cannot run (with the reason); a normal
  // exit ends the process from inside.
  Expected<void> run(AppContext context);

 private:
  AppHooks hooks_;
  bool automation_ = false;
};

std::string command_not_found_text(std::string_view command);
// The rejection of a call whose command threw instead of answering.
std::string command_failed_text(std::string_view command, const std::string& error);
// Inside a catch block: reports what escaped the command and rejects its call
// (unless it was answered already).
void reject_failed_call(const Responder& responder, std::string_view command) noexcept;

// Hands one call of the page to the command handler. An unknown name is
// rejected as not found; a handler that throws rejects the call (if it had
// not answered yet) and the program goes on.
void serve_call(const CommandHandler& handler, const AppHandle& app, Invocation invocation);

// Hands one window event to the handler; an exception that escapes drops
// the event.
void deliver_window_event(const WindowEventHandler& handler, const AppHandle& app, Window& window,
                          const WindowEvent& event);

}  // namespace pelko::framework
