// The shell's own commands: one row each, arguments read in the order listed.
#include "shell/shell_commands.hpp"

#include <optional>

namespace pelko::shell {
namespace {

using commands::CommandCall;
using commands::CommandRow;
constexpr commands::RunsOn Main = commands::RunsOn::MainThread;
// Only get_work_area is marked this way; the other rows in both tables run on the main thread.
constexpr commands::RunsOn XServer = commands::RunsOn::XServer;

// answer is handed results that may carry an error, like the Expected from set_app_mode, while
// resolve is handed a plain value.
void serve_get_work_area(CommandCall& call, WindowPlacement& placement) {
  call.answer(get_work_area(call.app(), *placement.desktop));
}

void serve_get_available_monitors(CommandCall& call, WindowPlacement&) {
  call.resolve(get_available_monitors(call.app()));
}

void serve_move_to_monitor(CommandCall& call, WindowPlacement& placement) {
  std::uint64_t index = 0;
  // When arg returns false the handler leaves without touching the window. It gives no answer of
  // its own, so it relies on arg to report the failure; the other handlers do the same.
  if (!call.arg("monitorIndex", index)) return;
  call.answer(move_to_monitor(call.app(), index, placement.monitor));
}

void serve_get_cursor_pos(CommandCall& call, WindowPlacement& placement) {
  call.answer(get_cursor_pos(call.app(), *placement.desktop));
}

void serve_focus_main_window(CommandCall& call, WindowPlacement& placement) {
  // Optional, so the page may send no value; that counts as false and gives FocusEnd::Release.
  std::optional<bool> release_on_escape;
  if (!call.arg("releaseOnEscape", release_on_escape)) return;
  focus_main_window(call.app(), placement.hiding,
                    release_on_escape.value_or(false) ? framework::FocusEnd::ReleaseOrEscape
                                                      : framework::FocusEnd::Release);
  call.resolve(nullptr);
}

void serve_set_fullscreen_autohide(CommandCall& call, WindowPlacement& placement) {
  bool enabled = false;
  if (!call.arg("enabled", enabled)) return;
  placement.hiding.set_fullscreen_autohide(call.app(), enabled);
  call.resolve(nullptr);
}

void serve_release_main_window_focus(CommandCall& call, WindowPlacement&) {
  release_main_window_focus(call.app());
  call.resolve(nullptr);
}

// A row holds the command's name, where it runs and its handler. Handlers that need no placement
// still take the parameter, unnamed, because the row type fixes their signature.
constexpr CommandRow<WindowPlacement> kWindowCommands[] = {
    {"get_work_area", XServer, serve_get_work_area},
    {"get_available_monitors", Main, serve_get_available_monitors},
    {"move_to_monitor", Main, serve_move_to_monitor},
    {"get_cursor_pos", Main, serve_get_cursor_pos},
    {"focus_main_window", Main, serve_focus_main_window},
    {"set_fullscreen_autohide", Main, serve_set_fullscreen_autohide},
    {"release_main_window_focus", Main, serve_release_main_window_focus},
};

void serve_set_app_mode(CommandCall& call, AppMode& app_mode) {
  std::string mode;
  if (!call.arg("mode", mode)) return;
  call.answer(set_app_mode(call.app(), app_mode, mode));
}

void serve_emit_bus_event(CommandCall& call, AppMode&) {
  std::string event;
  std::string payload;
  // The payload is read only if the event name was, so a call lacking both fails once. It is
  // passed on as text, without being parsed.
  if (!call.arg("event", event) || !call.arg("payload", payload)) return;
  call.answer(emit_bus_event(call.app(), event, payload));
}

void serve_purge_memory(CommandCall& call, AppMode&) {
  purge_memory();
  // Answers true whether or not any memory could be handed back.
  call.resolve(true);
}

void serve_is_store_package(CommandCall& call, AppMode&) {
  call.resolve(is_store_package());
}

constexpr CommandRow<AppMode> kAppCommands[] = {
    {"set_app_mode", Main, serve_set_app_mode},
    {"emit_bus_event", Main, serve_emit_bus_event},
    {"purge_memory", Main, serve_purge_memory},
    {"is_store_package", Main, serve_is_store_package},
};

}  // namespace

// The span points into a constant array with static lifetime, so callers may keep it.
std::span<const CommandRow<WindowPlacement>> window_command_rows() {
  return kWindowCommands;
}

// A table of its own, since these handlers work on the AppMode and not on the window placement.
std::span<const CommandRow<AppMode>> app_command_rows() {
  return kAppCommands;
}

}  // namespace pelko::shell
