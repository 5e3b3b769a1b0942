#pragma once
// The tray icon's menu as the program describes it to the framework.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pelko::framework {

struct TrayMenuEntry {
  std::optional<std::string> id;  // none: a separator
  std::string text;
  static TrayMenuEntry item(std::string id, std::string text) {
    return {std::move(id), std::move(text)};
  }
  static TrayMenuEntry separator() { return {std::nullopt, {}}; }
};

// The tray icon's menu: its entries top to bottom, the tooltip the icon
// shows, and where a chosen item's id goes.
struct TrayMenu {
  std::string tooltip;
  std::vector<TrayMenuEntry> items;
  std::function<void(const std::string& item_id)> on_menu_event;  // main thread
};

}  // namespace pelko::framework
