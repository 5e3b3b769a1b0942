// The input monitor on a real X server: lock keys and typing from xdotool,
// and a backlight as a fake sysfs tree.
#include <gtest/gtest.h>
// After gtest, whose None the X headers would turn into a number.
#include <X11/XKBlib.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_host.hpp"
#include "platform/sysfs/backlight.hpp"
#include "platform/x11/display.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "system_events/input_monitor.hpp"
#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

using namespace std::chrono_literals;
using pelko::testing::run_for_output;
using pelko::testing::wait_until;

void xdotool(std::vector<std::string> args) {
  ASSERT_TRUE(pelko::testing::xdotool(args)) << "xdotool " << args.at(0);
}

class InputMonitorX11Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(platform::x11::thread_display(), nullptr) << "needs the desktop sandbox";
    monitor.baseline();
  }
  std::vector<Json> payloads(std::string_view name) {
    std::vector<Json> out;
    for (const auto& event : host->events_named(name))
      out.push_back(event.payload);
    return out;
  }
  // Ticks as the thread would until the event count reaches count.
  bool ticks_until(std::string_view name, std::size_t count) {
    return wait_until([&] {
      monitor.tick();
      return host->events_named(name).size() >= count;
    });
  }
  // Ticks until every event the server has sent so far has been looked at.
  void settle() {
    XSync(platform::x11::thread_display(), False);
    for (int i = 0; i < 3; ++i)
      monitor.tick();
  }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  pelko::testing::TempDir sysfs;
  std::atomic<bool> typing{true};
  InputMonitor monitor{app, make_x11_input_watch(),
                       [this] { return platform::sysfs::read_backlight_percent(sysfs.path()); },
                       epoch_milliseconds_now, typing};
};

TEST_F(InputMonitorX11Test, LockKeysReportTheirToggle) {
  const auto caps_on = [] {
    Display* display = platform::x11::thread_display();
    Bool on = False;
    XkbGetNamedIndicator(display, XInternAtom(display, "Caps Lock", False), nullptr, &on, nullptr,
                         nullptr);
    return on == True;
  };
  const bool was_on = caps_on();
  xdotool({"key", "Caps_Lock"});
  ASSERT_TRUE(ticks_until("lock-key-changed", 1));
  xdotool({"key", "Num_Lock"});
  ASSERT_TRUE(ticks_until("lock-key-changed", 2));
  xdotool({"key", "Caps_Lock", "Num_Lock"});
  ASSERT_TRUE(ticks_until("lock-key-changed", 4));
  settle();
  const auto changes = payloads("lock-key-changed");
  ASSERT_EQ(changes.size(), 4u);
  EXPECT_EQ(changes[0], (Json{{"key", "CAPS"}, {"enabled", !was_on}}));
  EXPECT_EQ(changes[1]["key"], "NUM");
  EXPECT_EQ(changes[2], (Json{{"key", "CAPS"}, {"enabled", was_on}}));
  EXPECT_EQ(changes[3], (Json{{"key", "NUM"}, {"enabled", !changes[1]["enabled"].get<bool>()}}));
  EXPECT_EQ(caps_on(), was_on);
}

TEST_F(InputMonitorX11Test, TypingPulsesOnlyWhileTheSwitchIsOn) {
  xdotool({"type", "--delay", "0", "hello 42"});
  ASSERT_TRUE(ticks_until("typing-pulse", 1));
  EXPECT_EQ(payloads("typing-pulse").front(), Json(nullptr));

  // Other keys make none, once the last pulse is far enough behind for a
  // typing key to make one.
  settle();
  const auto pulses = payloads("typing-pulse").size();
  const auto quiet_from = epoch_milliseconds_now() + 160;
  ASSERT_TRUE(wait_until([&] { return epoch_milliseconds_now() >= quiet_from; }));
  xdotool({"key", "comma", "BackSpace", "Left", "Shift_L", "F5"});
  settle();
  EXPECT_EQ(payloads("typing-pulse").size(), pulses);

  typing = false;
  monitor.tick();
  xdotool({"type", "--delay", "0", "unseen"});
  settle();
  EXPECT_EQ(payloads("typing-pulse").size(), pulses);

  typing = true;
  monitor.tick();
  xdotool({"key", "Return"});
  EXPECT_TRUE(ticks_until("typing-pulse", pulses + 1));
}

TEST_F(InputMonitorX11Test, TypingKeysFollowTheLayout) {
  // A layout without Latin letters: the keys where letters sit still count.
  // Dvorak puts Z where a standard keyboard has the slash: the keymap says so.
  const std::vector<std::pair<std::vector<std::string>, std::string>> layouts = {
      {{"-layout", "ru"}, "Cyrillic_ef"},
      {{"-layout", "us", "-variant", "dvorak"}, "z"},
  };
  std::size_t pulses = 0;
  for (const auto& [layout, key] : layouts) {
    std::vector<std::string> argv = {"/usr/bin/setxkbmap"};
    argv.insert(argv.end(), layout.begin(), layout.end());
    ASSERT_TRUE(run_for_output(argv));
    const auto quiet_from = epoch_milliseconds_now() + 160;
    ASSERT_TRUE(wait_until([&] { return epoch_milliseconds_now() >= quiet_from; }));
    settle();  // the keymap change is taken in before the key comes
    xdotool({"key", key});
    EXPECT_TRUE(ticks_until("typing-pulse", ++pulses)) << key;
  }
  ASSERT_TRUE(run_for_output({"/usr/bin/setxkbmap", "-layout", "us"}));
}

// The monitor on its own thread, asleep until the keyboard reports something
// or the typing switch wakes it.
TEST(InputMonitorThreadTest, LockKeysAndTypingArriveFromTheirEvents) {
  ASSERT_NE(platform::x11::thread_display(), nullptr) << "needs the desktop sandbox";
  auto [app, host] = testing::make_fake_app();
  const auto count = [&](std::string_view name) { return host->events_named(name).size(); };
  const auto pulses_after_keys = [&](std::size_t pulses) {
    return wait_until([&] {
      xdotool({"key", "a"});
      return count("typing-pulse") > pulses;
    });
  };
  set_typing_pulse_enabled(true);
  ServiceThread monitor = start_input_monitor(app);
  // A pulse shows the monitor has taken the start state and listens.
  ASSERT_TRUE(pulses_after_keys(0));

  xdotool({"key", "Caps_Lock"});
  ASSERT_TRUE(wait_until([&] { return count("lock-key-changed") == 1; }));
  xdotool({"key", "Caps_Lock"});
  ASSERT_TRUE(wait_until([&] { return count("lock-key-changed") == 2; }));
  const auto changes = host->events_named("lock-key-changed");
  EXPECT_EQ(changes[0].payload["key"], "CAPS");
  EXPECT_EQ(changes[1].payload["enabled"], !changes[0].payload["enabled"].get<bool>());

  set_typing_pulse_enabled(false);
  set_typing_pulse_enabled(true);
  EXPECT_TRUE(pulses_after_keys(count("typing-pulse")));
}

TEST(InputMonitorBacklightTest, AFakePanelIsPolledUntilItGoesAway) {
  auto [app, host] = testing::make_fake_app();
  pelko::testing::TempDir sysfs;
  const auto panel = sysfs.path() / "class" / "backlight" / "intel_backlight";
  const auto set = [&](const char* brightness) {
    std::filesystem::create_directories(panel);
    std::ofstream(panel / "type") << "raw\n";
    std::ofstream(panel / "max_brightness") << "19393\n";
    std::ofstream(panel / "actual_brightness") << brightness << "\n";
  };
  set("9696");
  std::atomic<bool> typing{false};
  std::chrono::steady_clock::time_point now{};
  InputMonitor monitor(
      app, make_x11_input_watch(),
      [&] { return platform::sysfs::read_backlight_percent(sysfs.path()); }, epoch_milliseconds_now,
      typing, [&] { return now; });
  monitor.baseline();
  // Long enough for one reading.
  const auto three_ticks = [&] {
    for (int i = 0; i < 3; ++i) {
      now += 90ms;
      monitor.tick();
    }
  };
  three_ticks();
  set("19393");
  three_ticks();
  set("25000");  // above the maximum
  three_ticks();
  set("1939");
  three_ticks();
  std::filesystem::remove_all(sysfs.path() / "class");
  three_ticks();
  set("0");
  three_ticks();

  std::vector<Json> percents;
  for (const auto& event : host->events_named("brightness-changed"))
    percents.push_back(event.payload);
  EXPECT_EQ(percents, (std::vector<Json>{{{"percent", 100}}, {{"percent", 10}}}));
}

}  // namespace
}  // namespace pelko::system_events
