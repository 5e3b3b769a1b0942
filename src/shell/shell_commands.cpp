// The shell's own commands: one row each, arguments read in the order listed.
#include "shell/shell_commands.hpp"

#include "shell/autostart.hpp"
#include "shell/click_through.hpp"
#include "shell/clipboard_read.hpp"
#include "shell/power_status.hpp"
#include "shell/shelf_files.hpp"
#include "shell/system_commands.hpp"
#include "shell/window_commands.hpp"
#include "system_events/typing_pulse.hpp"

namespace pelko::shell {
namespace {

using Call = CommandCall;
using Services = ShellServices;
constexpr RunsOn Main = RunsOn::MainThread;
constexpr RunsOn XServer = RunsOn::XServer;
constexpr RunsOn Disk = RunsOn::Disk;

void serve_get_work_area(Call& call, Services& services) {
  call.answer(get_work_area(call.app(), *services.desktop));
}

void serve_get_available_monitors(Call& call, Services&) {
  call.resolve(get_available_monitors(call.app()));
}

void serve_move_to_monitor(Call& call, Services& services) {
  std::uint64_t index = 0;
  if (!call.arg("monitorIndex", index)) return;
  call.answer(move_to_monitor(call.app(), index, *services.monitor));
}

void serve_get_cursor_pos(Call& call, Services& services) {
  call.answer(get_cursor_pos(call.app(), *services.desktop));
}

void serve_focus_main_window(Call& call, Services&) {
  focus_main_window(call.app());
  call.resolve(nullptr);
}

void serve_set_hit_regions(Call& call, Services&) {
  auto state = call.state();
  if (!state) return;
  std::string label;
  std::vector<HitRect> regions;
  if (!call.arg("windowLabel", label) || !call.arg("regions", regions)) return;
  call.answer(set_hit_regions(*state, label, std::move(regions)));
}

// Answers from the clipboard's own thread; the main loop goes on meanwhile.
void serve_tools_read_clipboard(Call& call, Services& services) {
  services.clipboard->read([responder = call.responder()](Expected<std::string> text) {
    if (!text) return responder.reject(text.error());
    responder.resolve(*text);
  });
}

void serve_set_app_mode(Call& call, Services&) {
  auto state = call.state();
  if (!state) return;
  std::string mode;
  if (!call.arg("mode", mode)) return;
  call.answer(set_app_mode(call.app(), *state, mode));
}

void serve_emit_bus_event(Call& call, Services&) {
  std::string event;
  std::string payload;
  if (!call.arg("event", event) || !call.arg("payload", payload)) return;
  call.answer(emit_bus_event(call.app(), event, payload));
}

void serve_purge_memory(Call& call, Services&) {
  purge_memory();
  call.resolve(true);
}

void serve_get_autostart(Call& call, Services&) {
  call.resolve(get_autostart());
}

void serve_set_autostart(Call& call, Services&) {
  bool enable = false;
  if (!call.arg("enable", enable)) return;
  call.answer(set_autostart(enable));
}

void serve_is_store_package(Call& call, Services&) {
  call.resolve(is_store_package());
}

void serve_get_power_status(Call& call, Services&) {
  call.resolve(get_power_status());
}

void serve_open_shelf_file(Call& call, Services&) {
  std::string path;
  if (!call.arg("path", path)) return;
  call.answer(open_shelf_file(path));
}

// Answers once the file manager has replied (or its folder was opened).
void serve_reveal_shelf_file(Call& call, Services&) {
  std::string path;
  if (!call.arg("path", path)) return;
  reveal_shelf_file(path, [responder = call.responder()](Expected<void> shown) {
    if (!shown) return responder.reject(shown.error());
    responder.resolve(nullptr);
  });
}

void serve_set_typing_pulse_enabled(Call& call, Services&) {
  bool enabled = false;
  if (!call.arg("enabled", enabled)) return;
  system_events::set_typing_pulse_enabled(enabled);
  call.resolve(nullptr);
}

constexpr CommandRow kCommands[] = {
    {"get_work_area", XServer, serve_get_work_area},
    {"get_available_monitors", Main, serve_get_available_monitors},
    {"move_to_monitor", Main, serve_move_to_monitor},
    {"get_cursor_pos", Main, serve_get_cursor_pos},
    {"focus_main_window", Main, serve_focus_main_window},
    {"set_hit_regions", Main, serve_set_hit_regions},
    {"tools_read_clipboard", Main, serve_tools_read_clipboard},
    {"set_app_mode", Main, serve_set_app_mode},
    {"emit_bus_event", Main, serve_emit_bus_event},
    {"purge_memory", Main, serve_purge_memory},
    {"get_autostart", Disk, serve_get_autostart},
    {"set_autostart", Disk, serve_set_autostart},
    {"is_store_package", Main, serve_is_store_package},
    {"get_power_status", Disk, serve_get_power_status},
    {"open_shelf_file", Disk, serve_open_shelf_file},
    {"reveal_shelf_file", Main, serve_reveal_shelf_file},
    {"set_typing_pulse_enabled", Main, serve_set_typing_pulse_enabled},
};

}  // namespace

std::span<const CommandRow> shell_command_rows() {
  return kCommands;
}

}  // namespace pelko::shell
