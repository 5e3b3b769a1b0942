// Which windows are platforms for the pet.
#include "window_walker/walk_filter.hpp"

#include <gtest/gtest.h>

namespace pelko::window_walker {
namespace {

// Must differ from the pid in walkable(), or every case would be dropped as this program's own
// window.
constexpr pid_t kOwnPid = 4242;

// The ignore list is empty by default, so the size and state cases cannot fail because of a name.
WalkContext screen_1920x1080(std::vector<std::string> ignore = {}) {
  return WalkContext{std::move(ignore), kOwnPid, 1920, 1080};
}

// A plain application window that passes every rule; each case changes one fact.
WindowFacts walkable(int width = 800, int height = 600) {
  WindowFacts facts;
  facts.viewable = true;
  facts.pid = 1000;
  facts.window_class = "gedit Gedit";
  facts.frame = platform::x11::Rect{100, 50, width, height};
  facts.process_name = "gedit";
  return facts;
}

TEST(WalkFilter, SizeAndStateRules) {
  struct Case {
    const char* what;
    WindowFacts facts;
    bool listed;
  };
  // Applies one change to a fresh copy of the walkable window, so a refusal can only come from
  // that change.
  auto with = [](auto change) {
    WindowFacts facts = walkable();
    change(facts);
    return facts;
  };
  // The minimum of 220 by 160 is itself allowed. A window counts as screen-sized when both sides
  // come within 8 pixels of the screen: 1912 by 1072 is dropped on 1920 by 1080. One side that is
  // 9 short, as in 1920 by 1071 or 1911 by 1080, keeps the window.
  const Case cases[] = {
      {"exactly the minimum size", walkable(220, 160), true},
      {"one pixel too narrow", walkable(219, 500), false},
      {"one pixel too short", walkable(500, 159), false},
      {"screen-sized in both directions", walkable(1912, 1072), false},
      {"larger than the screen", walkable(2000, 1200), false},
      {"full width, not full height", walkable(1920, 1071), true},
      {"not full width, full height", walkable(1911, 1080), true},
      {"not viewable", with([](auto& f) { f.viewable = false; }), false},
      {"minimised", with([](auto& f) { f.minimised = true; }), false},
      {"on another desktop", with([](auto& f) { f.on_other_desktop = true; }), false},
      {"owner unknown", with([](auto& f) { f.pid = 0; }), false},
      {"this program's own", with([](auto& f) { f.pid = kOwnPid; }), false},
      {"a dock", with([](auto& f) { f.kind = WindowKind::Dock; }), false},
      {"the desktop", with([](auto& f) { f.kind = WindowKind::Desktop; }), false},
      {"a taskbar by its class", with([](auto& f) { f.window_class = "x Shell_TrayWnd"; }), false},
      {"no frame", with([](auto& f) { f.frame.reset(); }), false},
      {"negative place on a second monitor", with([](auto& f) {
         // This frame ends at x 0 and y 824, so it starts left of and above the main screen.
         // Negative coordinates alone are no reason to drop a window.
         f.frame = platform::x11::Rect{-1280, -200, 1280, 1024};
       }),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_walkable(c.facts, screen_1920x1080()), c.listed) << c.what;
  }
}

TEST(WalkFilter, IgnoreListMatchesContainedNamesWithOrWithoutExe) {
  struct Case {
    std::string process_name;
    std::vector<std::string> ignore;
    bool listed;
  };
  // An entry matches when the process name contains it, with a final ".exe" of the entry
  // disregarded. "chrome.exe" therefore hits "chrome" but not "chromium", which has an i where the
  // e would be. One matching entry is enough, as "edit" inside "gedit" shows.
  const Case cases[] = {
      {"chrome", {"chrome"}, false},
      {"Google-Chrome-Beta", {"chrome"}, false},  // contained, after lower-casing
      {"chrome", {"chrome.exe"}, false},          // a list written for Windows
      {"chromium", {"chrome.exe"}, true},
      {"gedit", {"chrome", "edit"}, false},
      {"gedit", {}, true},
      {"", {"exe", "e"}, true},  // an unreadable process is left out by no entry
  };
  for (const auto& c : cases) {
    // The other facts stay walkable, so the name and the ignore list alone decide each case.
    WindowFacts facts = walkable();
    facts.process_name = c.process_name;
    EXPECT_EQ(is_walkable(facts, screen_1920x1080(c.ignore)), c.listed)
        << "'" << c.process_name << "'";
  }
}

}  // namespace
}  // namespace pelko::window_walker
