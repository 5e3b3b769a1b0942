#pragma once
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

struct TraySpec {
  std::string tooltip;
  std::vector<TrayMenuEntry> menu;
  std::function<void(const std::string& item_id)> on_menu_event;  // main thread
};

}  // namespace pelko::framework
