// The tray menu's items and what choosing each does.
#include "tray/tray_menu.hpp"

namespace pelko::tray {
namespace {

using framework::TrayMenuEntry;
using Kind = TrayAction::Kind;

// Builds an action that on_tray_menu_event passes on to the app as an event with this name and
// payload.
TrayAction emit(const char* event, Json payload) {
  return TrayAction{Kind::Emit, event, std::move(payload)};
}

}  // namespace

// Several items share one event name and differ only in the payload: "mode_free" gives
// "request-mode" with "free", "mode_island" the same event with "island".
TrayAction tray_action_for(std::string_view item_id) {
  if (item_id == "quit") return {Kind::Quit};
  if (item_id == "settings") return emit("open-settings", nullptr);
  if (item_id == "mode_free") return emit("request-mode", "free");
  if (item_id == "mode_island") return emit("request-mode", "island");
  if (item_id == "pomodoro_25") return emit("tray-action", "start-pomodoro");
  if (item_id == "stop_timer") return emit("tray-action", "stop-timer");
  if (item_id == "quiet_mode") return emit("tray-action", "toggle-quiet");
  if (item_id == "toggle_show") return {Kind::ToggleWindow};
  // An unknown id gets the default kind, Nothing, so choosing it has no effect.
  return {};
}

void on_tray_menu_event(const framework::AppHandle& app, std::string_view item_id,
                        const ShowHide& show_hide) {
  const TrayAction action = tray_action_for(item_id);
  switch (action.kind) {
    case Kind::Quit:
      app.exit(0);
      break;
    case Kind::Emit:
      (void)app.emit(action.event, action.payload);
      break;
    case Kind::ToggleWindow:
      // An empty function is skipped, since calling one would throw std::bad_function_call.
      if (show_hide) show_hide(app);
      break;
    case Kind::Nothing:
      break;
  }
}

// The ids listed here must match those in tray_action_for letter for letter; a mismatch still
// compiles, but the item then does nothing. The handler keeps its own copies of app and show_hide,
// because it is called after this function has returned and its parameters are gone.
framework::TrayMenu tray_menu(const framework::AppHandle& app, ShowHide show_hide) {
  return framework::TrayMenu{
      kTrayTooltip,
      {
          TrayMenuEntry::item("toggle_show", "Show / Hide"),
          TrayMenuEntry::separator(),
          TrayMenuEntry::item("pomodoro_25", "Start 25m Pomodoro"),
          TrayMenuEntry::item("stop_timer", "Stop Active Timer"),
          TrayMenuEntry::separator(),
          TrayMenuEntry::item("mode_island", "Mode: Island"),
          TrayMenuEntry::item("mode_free", "Mode: Free Desktop"),
          TrayMenuEntry::separator(),
          TrayMenuEntry::item("quiet_mode", "Toggle Quiet Mode"),
          TrayMenuEntry::item("settings", "Settings"),
          TrayMenuEntry::separator(),
          TrayMenuEntry::item("quit", "Quit Pelko"),
      },
      [app, show_hide = std::move(show_hide)](const std::string& item_id) {
        on_tray_menu_event(app, item_id, show_hide);
      },
  };
}

}  // namespace pelko::tray
