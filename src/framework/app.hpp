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

}  // namespace pelko::framework
