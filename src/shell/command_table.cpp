// The program's commands: one row each, arguments read in the order listed.
#include "shell/click_through.hpp"
#include "shell/ipc_dispatcher.hpp"
#include "shell/window_commands.hpp"
#include "system_events/typing_pulse.hpp"

namespace pelko::shell {
namespace {

using Call = CommandCall;
using Services = ShellServices;
constexpr RunsOn Main = RunsOn::MainThread;

void serve_get_work_area(Call& call, Services& services) {
  call.answer(get_work_area(call.app(), *services.desktop));
}

void serve_get_available_monitors(Call& call, Services&) {
  call.resolve(get_available_monitors(call.app()));
}

void serve_move_to_monitor(Call& call, Services&) {
  std::uint64_t index = 0;
  if (!call.arg("monitorIndex", index)) return;
  call.answer(move_to_monitor(call.app(), index));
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

void serve_set_typing_pulse_enabled(Call& call, Services&) {
  bool enabled = false;
  if (!call.arg("enabled", enabled)) return;
  system_events::TYPING_PULSE_ENABLED.store(enabled);
  call.resolve(nullptr);
}

constexpr CommandRow kCommands[] = {
    {"get_work_area", Main, serve_get_work_area},
    {"get_available_monitors", Main, serve_get_available_monitors},
    {"move_to_monitor", Main, serve_move_to_monitor},
    {"get_cursor_pos", Main, serve_get_cursor_pos},
    {"focus_main_window", Main, serve_focus_main_window},
    {"set_hit_regions", Main, serve_set_hit_regions},
    {"set_typing_pulse_enabled", Main, serve_set_typing_pulse_enabled},
};

}  // namespace

std::span<const CommandRow> command_table() {
  return kCommands;
}

}  // namespace pelko::shell
