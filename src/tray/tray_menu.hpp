#pragma once
// The tray icon's fixed menu and what each choice does. The tray keeps no
// state: the page decides what a request means.
#include <functional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "framework/app_handle.hpp"
#include "framework/tray.hpp"

namespace pelko::tray {

inline constexpr const char* kTrayTooltip = "Pelko \u2014 Living Desktop Pet";

struct TrayAction {
  enum class Kind { Nothing, Emit, ToggleWindow, Quit };
  Kind kind = Kind::Nothing;
  std::string event;  // for Emit
  Json payload;
};

// What "Show / Hide" does to the window `main`; the program decides, since
// the page may hide the window too.
using ShowHide = std::function<void(const framework::AppHandle& app)>;

// The action for a menu item id; ids are compared as exact texts.
TrayAction tray_action_for(std::string_view item_id);

// Main thread: carries out the item's action.
void on_tray_menu_event(const framework::AppHandle& app, std::string_view item_id,
                        const ShowHide& show_hide);

// The eight items with their separators, the tooltip and the handler.
framework::TrayMenu tray_menu(const framework::AppHandle& app, ShowHide show_hide);

}  // namespace pelko::tray
