// The device monitor's readings on a real sound server and X server with a
// window manager, and the colour under the pointer.
#include <gtest/gtest.h>
// After gtest, whose None the X headers would turn into a number.
#include <X11/Xatom.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "fakes/fake_host.hpp"
#include "platform/x11/display.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"
#include "system_events/cursor_color.hpp"
#include "system_events/device_monitor.hpp"
#include "system_events/fullscreen_monitor.hpp"
#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

using namespace std::chrono_literals;
using pelko::testing::ChildProcess;
using pelko::testing::run_for_output;
using pelko::testing::wait_until;
using pelko::testing::X11Probe;

std::string window_id(::Window window) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", window);
  return text;
}

bool wmctrl(::Window window, std::vector<std::string> args) {
  args.insert(args.begin(), {"/usr/bin/wmctrl", "-i"});
  args.insert(args.begin() + 3, window_id(window));
  return run_for_output(args).has_value();
}

// Full screen as the window manager grants it, made the active window.
bool make_fullscreen_and_active(X11Probe& probe, ::Window window) {
  return wmctrl(window, {"-r", "-b", "add,fullscreen"}) && wmctrl(window, {"-a"}) &&
         wait_until([&] {
           return probe.cardinals(DefaultRootWindow(probe.display()), "_NET_ACTIVE_WINDOW") ==
                  std::vector<long>{static_cast<long>(window)};
         });
}

class DeviceMonitorDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(probe.ok()) << "needs the desktop sandbox";
    ASSERT_NE(platform::x11::thread_display(), nullptr);
  }
  X11Probe probe;
};

// Counted over the connection that stays open, as the running program does.
TEST_F(DeviceMonitorDesktopTest, SinksComingAndGoingAreAudioDevices) {
  auto [app, host] = testing::make_fake_app();
  DeviceMonitor monitor(app, {watched_audio_endpoint_count(), [] { return 3u; }});
  monitor.baseline();
  const auto before = query_audio_endpoint_count();
  ASSERT_TRUE(before) << "the sandbox's sound server";

  auto module = run_for_output(
      {"/usr/bin/pactl", "load-module", "module-null-sink", "sink_name=plugged_headset"});
  ASSERT_TRUE(module);
  const auto arrived = wait_until([&] {
    monitor.tick();
    return !host->events_named("device-event").empty();
  });
  EXPECT_EQ(query_audio_endpoint_count(), *before + 1);
  ASSERT_TRUE(
      run_for_output({"/usr/bin/pactl", "unload-module", module->substr(0, module->find('\n'))}));
  ASSERT_TRUE(arrived);
  ASSERT_TRUE(wait_until([&] {
    monitor.tick();
    return host->events_named("device-event").size() >= 2;
  }));
  std::vector<Json> events;
  for (const auto& event : host->events())
    events.push_back(event.payload);
  EXPECT_EQ(events, (std::vector<Json>{
                        {{"kind", "connected"}, {"name", "Audio Device"}, {"category", "audio"}},
                        {{"kind", "disconnected"}, {"name", "Audio Device"}, {"category", "audio"}},
                    }));
}

TEST_F(DeviceMonitorDesktopTest, NoSoundServerGivesNoCount) {
  const char* server = std::getenv("PULSE_SERVER");
  const std::string kept = server != nullptr ? server : "";
  ::setenv("PULSE_SERVER", "unix:/nonexistent/pelko-test/native", 1);
  const auto count = query_audio_endpoint_count();
  const auto watched = watched_audio_endpoint_count()();
  ::setenv("PULSE_SERVER", kept.c_str(), 1);
  EXPECT_EQ(count, std::nullopt);
  EXPECT_EQ(watched, std::nullopt);
}

TEST_F(DeviceMonitorDesktopTest, AnotherProgramsFullScreenWindowCountsOursDoesNot) {
  ChildProcess other({PELKO_TEST_WINDOW, "--title", "other full screen", "--geometry",
                      "300x200+100+100", "--colour", "204060"});
  auto window = probe.wait_for_window("other full screen", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  ASSERT_TRUE(wmctrl(*window, {"-a"}));
  EXPECT_TRUE(wait_until([] { return !is_fullscreen_app_active(); }));
  ASSERT_TRUE(make_fullscreen_and_active(probe, *window));
  EXPECT_TRUE(wait_until([] { return is_fullscreen_app_active(); }));
  ASSERT_TRUE(wmctrl(*window, {"-r", "-b", "remove,fullscreen"}));
  EXPECT_TRUE(wait_until([] { return !is_fullscreen_app_active(); }));

  // A window of this process, as the overlay is.
  Display* display = probe.display();
  const ::Window ours =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0x102030);
  XStoreName(display, ours, "our own");
  const long pid = getpid();
  XChangeProperty(display, ours, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
  XMapRaised(display, ours);
  XSync(display, False);
  ASSERT_TRUE(probe.wait_for_window("our own", pelko::testing::kDeadline));
  ASSERT_TRUE(make_fullscreen_and_active(probe, ours));
  ASSERT_TRUE(wait_until([&] { return probe.attributes(ours).width >= 1920; }));
  EXPECT_FALSE(is_fullscreen_app_active());
  XDestroyWindow(display, ours);
  XSync(display, False);
}

// The watch's waits end on the window manager's reports, long before the
// quiet look: when the active window goes full screen, and when it goes.
// Twice: the second window may get the id of the first, which the window
// manager may still name as the active one after it has gone.
TEST_F(DeviceMonitorDesktopTest, TheFullScreenWatchWakesOnTheReports) {
  auto watch = make_x11_fullscreen_watch();
  ASSERT_FALSE(watch->fullscreen());
  // Each wait may end only on a report: the loop gets no answer by time.
  const auto until_reported = [&](bool wanted) {
    return wait_until([&] {
      (void)watch->wait(pelko::testing::kDeadline, true);
      return watch->fullscreen() == wanted;
    });
  };
  for (int round = 1; round <= 2; ++round) {
    ChildProcess player({PELKO_TEST_WINDOW, "--title", "reported full screen", "--geometry",
                         "300x200+100+100", "--colour", "406080"});
    auto window = probe.wait_for_window("reported full screen", pelko::testing::kDeadline);
    ASSERT_TRUE(window);
    ASSERT_TRUE(make_fullscreen_and_active(probe, *window));
    EXPECT_TRUE(until_reported(true)) << "round " << round;
    player.kill();
    EXPECT_TRUE(until_reported(false)) << "round " << round;
  }
}

// A game that sizes a window without a frame to the monitor instead of
// asking the window manager for full screen.
TEST_F(DeviceMonitorDesktopTest, AWindowThatCoversItsMonitorCountsAsFullScreen) {
  ChildProcess game({PELKO_TEST_WINDOW, "--title", "borderless game", "--geometry", "1920x1080+0+0",
                     "--colour", "000000"});
  auto window = probe.wait_for_window("borderless game", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  Display* display = probe.display();
  const Atom motif_hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  const long no_decorations[5] = {2, 0, 0, 0, 0};
  XChangeProperty(display, *window, motif_hints, motif_hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(no_decorations), 5);
  XSync(display, False);
  ASSERT_TRUE(wmctrl(*window, {"-r", "-e", "0,0,0,1920,1080"}));
  ASSERT_TRUE(wmctrl(*window, {"-a"}));
  ASSERT_TRUE(wait_until([&] {
    return probe.position(*window) == std::pair{0, 0} && probe.attributes(*window).width == 1920 &&
           probe.attributes(*window).height == 1080;
  }));
  EXPECT_TRUE(wait_until([] { return is_fullscreen_app_active(); }));
  ASSERT_TRUE(wmctrl(*window, {"-r", "-e", "0,0,0,1900,1000"}));
  EXPECT_TRUE(wait_until([] { return !is_fullscreen_app_active(); }));
}

TEST_F(DeviceMonitorDesktopTest, TheColourUnderThePointer) {
  ChildProcess colour({PELKO_TEST_WINDOW, "--title", "known colour", "--geometry", "120x80+400+300",
                       "--colour", "3366CC"});
  auto window = probe.wait_for_window("known colour", pelko::testing::kDeadline);
  ASSERT_TRUE(window);
  const auto [x, y] = probe.position(*window);
  probe.move_pointer(x + 60, y + 40);
  EXPECT_TRUE(wait_until([] { return pick_cursor_color() == "#3366CC"; }))
      << pick_cursor_color().value_or("error");

  // Under a compositor the screen shows the published wallpaper, not the
  // root's own background: publish the colour and repaint as a wallpaper
  // setter does.
  ASSERT_TRUE(run_for_output({"/usr/bin/xsetroot", "-solid", "#000001"}));
  Display* display = probe.display();
  const Pixmap wallpaper = XCreatePixmap(display, DefaultRootWindow(display), 1, 1, 24);
  GC gc = XCreateGC(display, wallpaper, 0, nullptr);
  XSetForeground(display, gc, 0x000001);
  XFillRectangle(display, wallpaper, gc, 0, 0, 1, 1);
  XFreeGC(display, gc);
  probe.set_root_property("_XROOTPMAP_ID", "PIXMAP", 32, {static_cast<long>(wallpaper)});
  XClearArea(display, DefaultRootWindow(display), 0, 0, 0, 0, True);
  probe.move_pointer(1900, 1060);
  EXPECT_TRUE(wait_until([] { return pick_cursor_color() == "#000001"; }))
      << pick_cursor_color().value_or("error");
  probe.delete_root_property("_XROOTPMAP_ID");
  XFreePixmap(display, wallpaper);
}

}  // namespace
}  // namespace pelko::system_events
