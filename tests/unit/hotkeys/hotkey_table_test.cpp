// The shortcut table: ids, actions and key combinations.
#include "hotkeys/hotkey_table.hpp"

#include <gtest/gtest.h>

namespace pelko::hotkeys {
namespace {

// Checks the fixed shortcut table from two sides: looking up an action by id, and the agreement of
// each entry's text with its modifier bits and key. Ids 1005, 1006 and 1008 lie inside the range
// yet have no action, so a lookup can't rely on the range alone.
TEST(HotkeyTableTest, EachIdNamesItsAction) {
  const std::vector<std::pair<int, std::optional<std::string_view>>> cases = {
      {1003, "toggle-mode"},   {1004, "toggle-debug"}, {1005, std::nullopt},
      {1006, std::nullopt},    {1007, "quick-note"},   {1008, std::nullopt},
      {1009, "open-settings"}, {1010, "toggle-hub"},   {1011, "clipboard-history"},
      {1012, "color-picker"},  {0, std::nullopt},      {1013, std::nullopt},
  };
  for (const auto& [id, action] : cases)
    EXPECT_EQ(hotkey_action(id), action) << id;
}

TEST(HotkeyTableTest, CombinationTextsMatchTheirKeys) {
  std::vector<std::string_view> order;
  for (const Hotkey& hotkey : kHotkeys) {
    std::string text = "Ctrl+";
    // Anything without Alt is taken to use Shift, so an entry with neither would get the wrong
    // text and fail.
    text += (hotkey.modifiers & kAlt) ? "Alt+" : "Shift+";
    text += hotkey.key;
    EXPECT_EQ(hotkey.combination, text);
    EXPECT_TRUE(hotkey.modifiers & kControl);
    order.push_back(hotkey.combination);
  }
  // Pins the number of entries and their order as well as the texts.
  EXPECT_EQ(order, (std::vector<std::string_view>{"Ctrl+Alt+M", "Ctrl+Alt+S", "Ctrl+Shift+M",
                                                  "Ctrl+Shift+N", "Ctrl+Shift+V", "Ctrl+Alt+C",
                                                  "Ctrl+Shift+D"}));
}

}  // namespace
}  // namespace pelko::hotkeys
