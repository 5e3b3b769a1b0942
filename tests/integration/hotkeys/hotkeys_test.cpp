// The global shortcuts on a real X server, pressed with xdotool, while
// another client holds one of them. The listener keeps its grabs for as
// long as it runs, so every test here shares one.
#include <gtest/gtest.h>
// After gtest, whose None the X headers would turn into a number.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "fakes/fake_host.hpp"
#include "hotkeys/hotkey_listener.hpp"
#include "platform/x11/error_trap.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::hotkeys {
namespace {

using namespace std::chrono_literals;
using pelko::testing::wait_until;
using pelko::testing::xdotool;

class HotkeysTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    holder = new pelko::testing::X11Probe();
    ASSERT_TRUE(holder->ok()) << "needs the desktop sandbox";
    Display* display = holder->display();
    XGrabKey(display, XKeysymToKeycode(display, XK_m), ControlMask | Mod1Mask,
             DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);

    listener.emplace(start_hotkey_listener(app()));
    // The listener is ready once its last shortcut answers.
    ASSERT_TRUE(wait_until([] {
      xdotool({"key", "ctrl+shift+d"});
      return !host->events_named("hotkey-triggered").empty();
    }));
  }

  static framework::AppHandle app() { return framework::AppHandle(host); }
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (const auto& event : host->events_named("hotkey-triggered"))
      out.push_back(event.payload.get<std::string>());
    return out;
  }
  // Presses the combinations (separated by blanks) one after the other and
  // answers the first action they brought.
  static std::string press(const std::string& keys) {
    const auto before = actions().size();
    std::vector<std::string> args = {"key"};
    for (std::size_t at = 0; at < keys.size();) {
      const auto end = std::min(keys.find(' ', at), keys.size());
      args.push_back(keys.substr(at, end - at));
      at = end + 1;
    }
    if (!xdotool(args)) return "xdotool failed";
    if (!wait_until([&] { return actions().size() > before; })) return "nothing";
    return actions().at(before);
  }

  static void TearDownTestSuite() { listener.reset(); }

  static inline std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  static inline std::optional<ServiceThread> listener;
  static inline pelko::testing::X11Probe* holder = nullptr;
};

TEST_F(HotkeysTest, ACombinationAnotherClientHoldsIsOneConflict) {
  std::vector<std::string> conflicts;
  for (const auto& event : host->events_named("hotkey-conflict"))
    conflicts.push_back(event.payload.get<std::string>());
  EXPECT_EQ(conflicts, std::vector<std::string>{"Ctrl+Alt+M"});

  // The holder gets it; the next shortcut is the first thing we see.
  EXPECT_EQ(press("ctrl+alt+m ctrl+shift+n"), "quick-note");

  // The variants with lock keys that were taken before the refusal were
  // given back: the holder can take them too.
  Display* display = holder->display();
  platform::x11::ErrorTrap trap(display);
  for (unsigned locks : {LockMask, Mod2Mask, LockMask | Mod2Mask}) {
    XGrabKey(display, XKeysymToKeycode(display, XK_m), ControlMask | Mod1Mask | locks,
             DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
  }
  EXPECT_FALSE(trap.sync());
}

TEST_F(HotkeysTest, EachShortcutBringsItsAction) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"ctrl+alt+s", "open-settings"}, {"ctrl+shift+m", "toggle-hub"},
      {"ctrl+shift+n", "quick-note"},  {"ctrl+shift+v", "clipboard-history"},
      {"ctrl+alt+c", "color-picker"},  {"ctrl+shift+d", "toggle-debug"},
  };
  for (const auto& [keys, action] : cases)
    EXPECT_EQ(press(keys), action) << keys;

  // Other keys and other modifiers bring nothing.
  EXPECT_EQ(press("ctrl+v alt+shift+v ctrl+alt+shift+v ctrl+alt+n ctrl+shift+v"),
            "clipboard-history");
}

TEST_F(HotkeysTest, LockKeysDoNotGetInTheWay) {
  for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
    ASSERT_TRUE(xdotool({"key", lock}));
    EXPECT_EQ(press("ctrl+shift+v"), "clipboard-history") << lock << " on";
  }
  ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
  EXPECT_EQ(press("ctrl+shift+v"), "clipboard-history") << "Num Lock alone";
  ASSERT_TRUE(xdotool({"key", "Num_Lock"}));
}

TEST_F(HotkeysTest, HoldingAShortcutRepeatsIt) {
  const auto before = actions().size();
  ASSERT_TRUE(xdotool({"keydown", "ctrl+shift+v"}));
  const bool repeated = wait_until([&] { return actions().size() >= before + 3; });
  ASSERT_TRUE(xdotool({"keyup", "ctrl+shift+v"}));
  EXPECT_TRUE(repeated);
  for (std::size_t i = before; i < actions().size(); ++i)
    EXPECT_EQ(actions()[i], "clipboard-history");
}

}  // namespace
}  // namespace pelko::hotkeys
