// Real application windows under a real window manager: copies of a small
// window program named like the applications, moved, resized, minimised,
// sent away and focused with xdotool and wmctrl.
// gtest first: Xlib defines None as a macro.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
// clang-format on
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "context/active_window.hpp"
#include "fakes/fake_host.hpp"
#include "notifications/app_executable.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/ewmh.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"
#include "window_walker/focus_app_window.hpp"
#include "window_walker/ignore_list.hpp"
#include "window_walker/walkable_windows.hpp"
#include "window_walker/window_tracker.hpp"

namespace pelko::window_walker {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;

using testing::kDeadline;

// Checks the window list, the tracker, focusing by application name and the active window reading
// against real windows on an X display. The fixture starts copies of one window program under
// different file names, since the process name is part of what is tested, and finds each window by
// its title. Outside tools then change the desktop, and the results are read through the code
// under test or the probe's own connection. The window manager acts on requests in its own time,
// so most effects are polled for up to a common deadline. This helper runs one such tool and fails
// the test unless it exits with 0.
void run(std::vector<std::string> argv) {
  ChildProcess tool(std::move(argv));
  ASSERT_EQ(tool.wait_for_exit(kDeadline), 0);
}

// xdotool and wmctrl -i take the window as a number, written here in decimal.
std::string id_of(::Window window) {
  return std::to_string(window);
}

// Polls check until it answers true or the deadline passes.
bool eventually(const std::function<bool()>& check) {
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    if (check()) return true;
    std::this_thread::sleep_for(20ms);
  }
  // One last try, for a condition that came true during the final sleep.
  return check();
}

// Answers a pointer into the given vector, or null. It is valid only as long as that vector, so a
// result found in a temporary list may only be compared with null within the same expression.
const WalkableWindow* find(const std::vector<WalkableWindow>& windows, ::Window id) {
  for (const auto& window : windows) {
    if (window.hwnd == id) return &window;
  }
  return nullptr;
}

// Members are destroyed in reverse order: the worker first, then the programs, then the directory
// that holds their executables, and the probe last.
class DesktopWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.ok());
    // The ignore list is shared by the whole process, so one left by an earlier test would hide
    // windows here.
    set_window_ignore_list({});
  }

  // Starts a copy of the window program named program; answers its window.
  ::Window open(const std::string& program, const std::string& title,
                const std::string& geometry = "640x400+200+150", bool refuse_focus = false) {
    const auto copy = bin.path() / program;
    // A second window of the same application reuses the copy made for the first.
    if (!std::filesystem::exists(copy)) std::filesystem::copy_file(PELKO_TEST_WINDOW, copy);
    std::vector<std::string> argv{copy, "--title", title, "--geometry", geometry};
    if (refuse_focus) argv.emplace_back("--refuse-focus");
    programs.push_back(std::make_unique<ChildProcess>(std::move(argv)));
    // The title is the only key to the new window, so windows open at the same time need different
    // titles.
    const auto window = probe.wait_for_window(title, kDeadline);
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // answers a window. On failure the caller gets None.
    EXPECT_TRUE(window) << title;
    // Managed once the window manager lists it.
    EXPECT_TRUE(eventually([&] {
      const auto managed = platform::x11::managed_windows_top_first(probe.display());
      return std::find(managed.begin(), managed.end(), window.value_or(0)) != managed.end();
    }));
    return window.value_or(None);
  }

  bool active_is(::Window window) {
    return platform::x11::active_window(probe.display()) == window;
  }

  testing::X11Probe probe;
  testing::TempDir bin;
  std::vector<std::unique_ptr<ChildProcess>> programs;
  Worker worker;  // the program's shared worker, for what follows a focus
};

TEST_F(DesktopWindows, ListedWithTheirVisibleFrameAndProcessName) {
  const ::Window window = open("slack", "Slack - general", "640x400+300+200");
  const ::Window small = open("gedit", "tiny", "200x120+50+50");
  std::vector<WalkableWindow> windows;
  ASSERT_TRUE(eventually([&] {
    // Kept outside the lambda because the reference taken below points into this list.
    windows = get_walkable_windows();
    return find(windows, window) != nullptr;
  }));
  const WalkableWindow& listed = *find(windows, window);
  EXPECT_EQ(listed.process_name, "slack");
  EXPECT_EQ(listed.title, "Slack - general");
  EXPECT_EQ(find(windows, small), nullptr) << "smaller than 220 x 160";

  // The client area in root coordinates, grown by the window manager's frame.
  const auto [client_x, client_y] = probe.position(window);
  // The four values are left, right, top and bottom. With 2, 2, 24 and 2, for example, a 640 x 400
  // client would be listed as 644 x 426, starting 2 to the left of and 24 above the client area.
  const auto extents = probe.cardinals(window, "_NET_FRAME_EXTENTS");
  ASSERT_EQ(extents.size(), 4u);
  EXPECT_EQ(listed.x, client_x - extents[0]);
  EXPECT_EQ(listed.y, client_y - extents[2]);
  EXPECT_EQ(listed.width, 640 + extents[0] + extents[1]);
  EXPECT_EQ(listed.height, 400 + extents[2] + extents[3]);
  EXPECT_GT(extents[2], 0) << "the window manager decorates the window";
}

TEST_F(DesktopWindows, AHostileClientListIsReadOnlyAsFarAsItsTopmostWindows) {
  const ::Window window = open("slack", "Slack - on top", "640x400+300+200");
  const ::Window root = DefaultRootWindow(probe.display());
  // Any client may write the list: the root's id over and over, ids of no
  // window, and the real window on top (the list ends with the topmost).
  std::vector<long> hostile;
  // Each round adds two ids, so 131072 useless entries lie below the one real window.
  for (long i = 0; i < 65'536; ++i) {
    hostile.push_back(static_cast<long>(root));
    hostile.push_back(0x7F000000 + i);
  }
  hostile.push_back(static_cast<long>(window));
  // Xlib takes format 32 data as an array of long, whatever the size of long, hence the vector's
  // element type.
  probe.set_root_property("_NET_CLIENT_LIST_STACKING", "WINDOW", 32, hostile);

  const auto managed = platform::x11::managed_windows_top_first(probe.display());
  EXPECT_LE(managed.size(), platform::x11::kMaxManagedWindows);
  ASSERT_FALSE(managed.empty());
  // The reading starts from the end of the property. Read from its beginning, the limit would be
  // used up long before the real window was reached.
  EXPECT_EQ(managed.front(), window);
  EXPECT_EQ(std::count(managed.begin(), managed.end(), root), 0);
  const auto windows = get_walkable_windows();
  // The ids that belong to no window may pass the managed list, but they must not show up as
  // walkable windows.
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].hwnd, window);
  // The window manager writes its own list again on the next change.
  run({"/usr/bin/xdotool", "windowmove", id_of(window), "310", "210"});
}

TEST_F(DesktopWindows, HiddenWindowsAreLeftOutUntilTheyComeBack) {
  const ::Window window = open("msedge", "Edge - start");
  const auto listed = [&] { return find(get_walkable_windows(), window) != nullptr; };
  // Every step below waits for the window to disappear and then to return, so each reason for
  // leaving it out is tested alone.
  const auto left_out = [&] { return !listed(); };
  ASSERT_TRUE(eventually(listed));

  run({"/usr/bin/xdotool", "windowminimize", id_of(window)});
  EXPECT_TRUE(eventually(left_out)) << "minimised";
  run({"/usr/bin/wmctrl", "-i", "-a", id_of(window)});
  ASSERT_TRUE(eventually(listed)) << "restored";

  // The height of 400 is enough, so the width alone decides.
  run({"/usr/bin/xdotool", "windowsize", id_of(window), "200", "400"});
  EXPECT_TRUE(eventually(left_out)) << "narrower than 220";
  run({"/usr/bin/xdotool", "windowsize", id_of(window), "640", "400"});
  ASSERT_TRUE(eventually(listed));

  run({"/usr/bin/wmctrl", "-i", "-r", id_of(window), "-b", "add,fullscreen"});
  EXPECT_TRUE(eventually(left_out)) << "full screen";
  run({"/usr/bin/wmctrl", "-i", "-r", id_of(window), "-b", "remove,fullscreen"});
  ASSERT_TRUE(eventually(listed));

  // Desktops count from 0, so this is the second one and the window manager must have at least
  // two.
  run({"/usr/bin/wmctrl", "-i", "-r", id_of(window), "-t", "1"});
  EXPECT_TRUE(eventually(left_out)) << "on another desktop";
  run({"/usr/bin/wmctrl", "-i", "-r", id_of(window), "-t", "0"});
  ASSERT_TRUE(eventually(listed));

  // Matches the process "msedge": neither case nor the .exe ending matters. The list is set within
  // this process and applies to the next call, so nothing has to be polled.
  set_window_ignore_list({"MSEDGE.exe"});
  EXPECT_FALSE(listed()) << "ignored";
  set_window_ignore_list({});
  EXPECT_TRUE(listed());
}

TEST_F(DesktopWindows, TrackerSendsFirstListAndMovesButNotTitleChanges) {
  auto host = std::make_shared<testing::FakeHost>();
  // Has no thread in this test: it works only when tick is called, which makes the number of
  // updates between two steps exact.
  WindowTracker tracker(framework::AppHandle(host), make_desktop_window_listing());
  const ::Window window = open("slack", "Slack - one");
  const auto updates = [&] { return host->events_named(kWalkableWindowsUpdatedEvent); };
  const auto last_frame_of = [&]() -> Json {
    // Looks only at the newest list, and needs at least one to have been sent; the first caller
    // checks that before calling.
    const auto sent = updates();
    for (const auto& listed : sent.back().payload) {
      if (listed["hwnd"] == window) return listed;
    }
    return nullptr;
  };

  ASSERT_TRUE(eventually([&] {
    tracker.tick();
    return !updates().empty() && last_frame_of() != nullptr;
  })) << "the first list";

  // The window manager places the frame from the requested position its own
  // way; two requests one pixel apart move the frame by one pixel.
  const auto move_to = [&](int x) {
    // Counted before the move, so the wait ends with a list sent after it and not with an older
    // one.
    const std::size_t sent = updates().size();
    run({"/usr/bin/xdotool", "windowmove", id_of(window), std::to_string(x), "300"});
    EXPECT_TRUE(eventually([&] {
      tracker.tick();
      return updates().size() > sent;
    })) << "moved to "
        << x;
    return last_frame_of();
  };
  const Json before = move_to(400);
  ASSERT_NE(before, nullptr);

  const std::size_t sent = updates().size();
  run({"/usr/bin/xdotool", "set_window", "--name", "Slack - two", id_of(window)});
  // Once this connection reads the new title, its change event has arrived too.
  Display* display = platform::x11::thread_display();
  // The X server sends replies and events of one connection in order, so a reply holding the new
  // title means the event is no longer on its way. Without this wait the ticks below could pass
  // simply by being too early.
  ASSERT_TRUE(
      eventually([&] { return platform::x11::window_title(display, window) == "Slack - two"; }));
  for (int i = 0; i < 3; ++i)
    tracker.tick();
  EXPECT_EQ(updates().size(), sent) << "a title change alone sends nothing";

  // One pixel right of the first move with the same y, so exactly x must differ, by 401 - 400 = 1.
  const Json after = move_to(401);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(after["x"], before["x"].get<int>() + 1);
  EXPECT_EQ(after["y"], before["y"]);
  EXPECT_EQ(after["title"], "Slack - two") << "the whole list, read anew";
}

// The tracker on its own thread, asleep until the desktop reports a change:
// a window mapped, moved, left out by the ignore list and unmapped.
TEST_F(DesktopWindows, TheTrackerThreadFollowsWhatTheDesktopReports) {
  auto host = std::make_shared<testing::FakeHost>();
  // From here on nobody ticks: the lists arrive from the tracker's own thread, and the test only
  // reads what the host has recorded.
  ServiceThread tracking = start_window_tracker(framework::AppHandle(host));
  const auto listed = [&](::Window window) -> Json {
    const auto updates = host->events_named(kWalkableWindowsUpdatedEvent);
    // Null stands both for "no list yet" and for "not in the list". Waiting for null below
    // therefore proves something only because the window was seen listed before.
    if (updates.empty()) return nullptr;
    for (const auto& entry : updates.back().payload) {
      if (entry["hwnd"] == window) return entry;
    }
    return nullptr;
  };
  ASSERT_TRUE(eventually([&] { return !host->events_named(kWalkableWindowsUpdatedEvent).empty(); }))
      << "the first list";

  const ::Window window = open("slack", "Slack - tracked", "640x400+300+200");
  ASSERT_TRUE(eventually([&] { return listed(window) != nullptr; })) << "mapped";
  // The window manager places the frame from the requested position its own
  // way; two requests 25 pixels apart move the frame by 25 pixels.
  const Json placed = listed(window);
  run({"/usr/bin/xdotool", "windowmove", id_of(window), "400", "300"});
  Json before;
  // Keeps the reading that passed the check, as the base for the next move. The y goes from about
  // 200 to about 300, which tells the moved frame from the placed one.
  ASSERT_TRUE(eventually([&] {
    before = listed(window);
    return before != nullptr && before["y"] != placed["y"];
  })) << "moved";
  run({"/usr/bin/xdotool", "windowmove", id_of(window), "425", "300"});
  EXPECT_TRUE(eventually([&] {
    const Json after = listed(window);
    return after != nullptr && after["x"] == before["x"].get<int>() + 25 &&
           after["y"] == before["y"];
  })) << "moved again";

  // Nothing on the desktop changes here, yet the thread has to send a new list without the window,
  // and another once the ignore list is empty again.
  set_window_ignore_list({"slack"});
  EXPECT_TRUE(eventually([&] { return listed(window) == nullptr; })) << "ignored";
  set_window_ignore_list({});
  EXPECT_TRUE(eventually([&] { return listed(window) != nullptr; })) << "walkable again";

  run({"/usr/bin/xdotool", "windowunmap", id_of(window)});
  EXPECT_TRUE(eventually([&] { return listed(window) == nullptr; })) << "unmapped";
}

TEST_F(DesktopWindows, WindowsVanishingWhileListedNeverStopTheTracker) {
  auto host = std::make_shared<testing::FakeHost>();
  WindowTracker tracker(framework::AppHandle(host), make_desktop_window_listing());
  const ::Window window = open("keepassxc", "Steady");
  std::filesystem::copy_file(PELKO_TEST_WINDOW, bin.path() / "churn");
  // Runs beside the loop, so that windows can vanish between being listed and being asked for
  // their details.
  ChildProcess churn({bin.path() / "churn", "--churn"});
  // A request for a window that is gone brings an X error, and Xlib's default handler ends the
  // process on one. Coming out of these 300 rounds is therefore part of the test.
  for (int i = 0; i < 300; ++i) {
    tracker.tick();
    (void)get_walkable_windows();
  }
  const auto [client_x, client_y] = probe.position(window);
  // Moves relative to the present position, so the window really changes place and the tracker has
  // something new to send after the churn.
  run({"/usr/bin/xdotool", "windowmove", id_of(window), std::to_string(client_x + 5),
       std::to_string(client_y)});
  EXPECT_TRUE(eventually([&] {
    tracker.tick();
    const auto updates = host->events_named(kWalkableWindowsUpdatedEvent);
    if (updates.empty()) return false;
    for (const auto& listed : updates.back().payload) {
      if (listed["hwnd"] == window && listed["title"] == "Steady") return true;
    }
    return false;
  }));
}

TEST_F(DesktopWindows, FocusRestoresAMinimisedWindowOfTheApplication) {
  // The title does not contain the application's name, so only the process name can lead to this
  // window.
  const ::Window slack = open("slack", "Acme workspace");
  const ::Window other = open("gedit", "notes.txt");
  run({"/usr/bin/xdotool", "windowminimize", id_of(slack)});
  // Waits until the window is both hidden and inactive; otherwise the checks after the focus could
  // be met by the state before it.
  ASSERT_TRUE(eventually(
      [&] { return probe.attributes(slack).map_state != IsViewable && !active_is(slack); }));

  // What follows the request is left to the worker, so the call's success is asserted at once and
  // the focus itself is polled.
  ASSERT_TRUE(focus_app_window("Slack", notifications::find_app_executable, worker.run_later()));
  EXPECT_TRUE(eventually(
      [&] { return active_is(slack) && probe.attributes(slack).map_state == IsViewable; }));
  // The process here is gedit, so this match can come only from the title "notes.txt".
  ASSERT_TRUE(focus_app_window("notes", notifications::find_app_executable, worker.run_later()))
      << "a word of the name in the title";
  EXPECT_TRUE(eventually([&] { return active_is(other); }));
}

TEST_F(DesktopWindows, AWindowTheWindowManagerDoesNotActivateAsksForAttention) {
  const ::Window editor = open("gedit", "draft.txt");
  const ::Window kiosk = open("telegram", "Telegram", "640x400+200+150", true);
  // Gives the focus to the editor first, so that the last check shows the kiosk window never took
  // it over.
  run({"/usr/bin/wmctrl", "-i", "-a", id_of(editor)});
  ASSERT_TRUE(eventually([&] { return active_is(editor); }));

  ASSERT_TRUE(focus_app_window("Telegram", notifications::find_app_executable, worker.run_later()))
      << "a refused activation is no failure";
  // The state read from the window is the visible result when activation is refused: it is marked
  // as wanting attention.
  EXPECT_TRUE(eventually([&] {
    const auto states = probe.atom_list(kiosk, "_NET_WM_STATE");
    return std::find(states.begin(), states.end(), "_NET_WM_STATE_DEMANDS_ATTENTION") !=
           states.end();
  }));
  EXPECT_FALSE(active_is(kiosk));
}

TEST_F(DesktopWindows, NoWindowStartsTheApplicationOrSaysSo) {
  std::filesystem::copy_file(PELKO_TEST_WINDOW, bin.path() / "spotify");
  // Stands in for the search for executables: it knows one display name and answers nothing for
  // others.
  const auto find = [&](std::string_view, std::string_view name) {
    return name == "Spotify Premium" ? std::optional(bin.path() / "spotify") : std::nullopt;
  };
  ASSERT_TRUE(focus_app_window("Spotify Premium", find, worker.run_later()));
  const auto started = probe.wait_for_window("spotify", kDeadline);
  ASSERT_TRUE(started) << "started without arguments: its title is its name";
  // The code under test started this process, so it is not among the fixture's programs. The test
  // has to find its pid through the X connection and end it itself.
  const pid_t pid =
      platform::x11::ClientPids::query(probe.display()).pid_of(probe.display(), *started);
  // Must hold before the kill: a pid of 0 would signal the test's own process group.
  ASSERT_GT(pid, 0);
  ::kill(pid, SIGKILL);

  // No window matches and the finder has no executable, so the call fails, with the name unchanged
  // in its message.
  const auto refused = focus_app_window("Foo; rm -rf ~", find, worker.run_later());
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "Couldn't open Foo; rm -rf ~");
}

TEST_F(DesktopWindows, FocusedPasswordManagerIsBlocked) {
  const ::Window vault = open("keepassxc", "Passwords.kdbx");
  const ::Window editor = open("gedit", "todo.txt");
  // A window manager busy with the editor it has just mapped can still pass
  // the focus around (through no window at all) after the vault first shows
  // as active, so the reading is taken once the focus has settled there.
  context::ActiveWindowInfo info;
  const auto settled_on = [&](::Window window, std::string_view title) {
    return eventually([&] {
      // Stored outside the lambda, so the checks after the wait look at the same reading that
      // matched the title.
      info = context::get_active_window_info();
      return active_is(window) && info.title == title;
    });
  };
  run({"/usr/bin/wmctrl", "-i", "-a", id_of(vault)});
  ASSERT_TRUE(settled_on(vault, "Passwords.kdbx"));
  EXPECT_EQ(info.process_name, "keepassxc");
  EXPECT_TRUE(info.is_blocked);

  // The same query with another window focused: the block follows the focus and does not stick
  // after the vault.
  run({"/usr/bin/wmctrl", "-i", "-a", id_of(editor)});
  ASSERT_TRUE(settled_on(editor, "todo.txt"));
  EXPECT_EQ(info.process_name, "gedit");
  EXPECT_FALSE(info.is_blocked);
}

}  // namespace
}  // namespace pelko::window_walker
