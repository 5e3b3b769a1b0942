// Which action each shortcut's id stands for.
#include "hotkeys/hotkey_table.hpp"

namespace pelko::hotkeys {

std::optional<std::string_view> hotkey_action(int id) {
  for (const Hotkey& hotkey : kHotkeys) {
    if (hotkey.id == id) return hotkey.action;
  }
  return std::nullopt;
}

}  // namespace pelko::hotkeys
