#pragma once
// Builds and runs the application: run() creates the windows from the
// context, calls set-up, which answers the running program, and runs the
// event loop on this thread until the program exits.
#include <functional>
#include <memory>

#include "core/expected.hpp"
#include "framework/app_handle.hpp"
#include "framework/context.hpp"
#include "framework/ipc.hpp"
#include "framework/window_event.hpp"

namespace pelko::framework {

// Answers false when it does not know the command; the call is then rejected
// with "command `<name>` not found".
using CommandHandler = std::function<bool(const AppHandle&, Invocation&)>;
using WindowEventHandler = std::function<void(const AppHandle&, Window&, const WindowEvent&)>;

// What set-up builds: the program as it runs. It serves the page's calls and
// the windows' events on the main thread, and owns every thread of its own.
class RunningApp {
 public:
  // Main thread, after the event loop: what the program holds goes.
  virtual ~RunningApp() = default;

  // Answers false, leaving the call alone, for a name it does not know.
  virtual bool serve_call(const AppHandle& app, Invocation& invocation) = 0;
  virtual void on_window_event(const AppHandle& app, Window& window, const WindowEvent& event) = 0;
  // Main thread, once, when the exit has closed the windows: asks every
  // thread of the program to stop, and calls stopped (from any thread) once
  // all of them have ended. The event loop ends only then, or at the exit
  // limit (framework/exit_deadline.hpp).
  virtual void stop(std::function<void()> stopped) = 0;
};

using SetupHook = std::function<Expected<std::unique_ptr<RunningApp>>(const AppHandle&)>;

class AppBuilder {
 public:
  AppBuilder& setup(SetupHook hook);
  // Started by a WebDriver session: the page's view is offered to it.
  AppBuilder& automation(bool enabled);

  // Runs until the program exits and answers the exit's code, once every
  // thread of the program and of the framework has ended; an error when the
  // event loop cannot run.
  Expected<int> run(AppContext context);

 private:
  SetupHook setup_;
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
