#pragma once
// The program's seven system-wide shortcuts. No Xlib here, so any code may
// include it.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace pelko::hotkeys {

inline constexpr const char* kHotkeyTriggeredEvent = "hotkey-triggered";  // the action text
inline constexpr const char* kHotkeyConflictEvent = "hotkey-conflict";    // the combination text

// Modifier bits of a shortcut.
enum Modifier : unsigned { kAlt = 1, kControl = 2, kShift = 4 };

struct Hotkey {
  int id;
  unsigned modifiers;  // Modifier bits
  char key;            // the letter, upper case
  std::string_view combination;
  std::string_view action;
};

// In the order they are taken.
inline constexpr std::array<Hotkey, 7> kHotkeys = {{
    {1003, kControl | kAlt, 'M', "Ctrl+Alt+M", "toggle-mode"},
    {1009, kControl | kAlt, 'S', "Ctrl+Alt+S", "open-settings"},
    {1010, kControl | kShift, 'M', "Ctrl+Shift+M", "toggle-hub"},
    {1007, kControl | kShift, 'N', "Ctrl+Shift+N", "quick-note"},
    {1011, kControl | kShift, 'V', "Ctrl+Shift+V", "clipboard-history"},
    {1012, kControl | kAlt, 'C', "Ctrl+Alt+C", "color-picker"},
    {1004, kControl | kShift, 'D', "Ctrl+Shift+D", "toggle-debug"},
}};

// The action of the shortcut with the id; none for an id no shortcut has.
std::optional<std::string_view> hotkey_action(int id);

}  // namespace pelko::hotkeys
