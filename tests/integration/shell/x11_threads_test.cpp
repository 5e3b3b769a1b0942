// X from several threads, against the real server: each thread's own
// connection, errors trapped per thread, and what a lost connection does.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include "core/panic.hpp"
#include "core/thread.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/error_trap.hpp"
#include "startup_log/startup_log.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::platform::x11 {
namespace {

using namespace std::chrono_literals;

template <class Condition>
bool wait_until(Condition done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

::Window small_window(Display* display) {
  return XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
}

constexpr ::Window kNoSuchWindow = 0x7ffffff0;

TEST(XErrorTrap, TrapsTheErrorsOfItsOwnRequests) {
  Display* display = thread_display();
  ASSERT_NE(display, nullptr) << "needs the desktop sandbox";
  {
    ErrorTrap trap(display);
    XMapWindow(display, kNoSuchWindow);
    const auto error = trap.sync();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, BadWindow);
    EXPECT_EQ(error->resource, kNoSuchWindow);
    EXPECT_FALSE(error_text(display, *error).empty());
  }
  {
    ErrorTrap trap(display);
    const ::Window window = small_window(display);
    XDestroyWindow(display, window);
    EXPECT_FALSE(trap.sync()) << "requests that worked";
  }
}

TEST(XErrorTrap, AKeyGrabbedElsewhereIsBadAccess) {
  testing::X11Probe other;
  Display* display = thread_display();
  ASSERT_TRUE(other.ok());
  const int key = XKeysymToKeycode(display, XStringToKeysym("F9"));
  XGrabKey(other.display(), key, Mod4Mask, DefaultRootWindow(other.display()), True, GrabModeAsync,
           GrabModeAsync);
  XSync(other.display(), False);

  ErrorTrap trap(display);
  XGrabKey(display, key, Mod4Mask, DefaultRootWindow(display), True, GrabModeAsync, GrabModeAsync);
  const auto error = trap.sync();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, BadAccess);
  XUngrabKey(other.display(), key, Mod4Mask, DefaultRootWindow(other.display()));
  XSync(other.display(), False);
}

TEST(XErrorTrap, NestedTrapsEachSeeTheirOwnRequests) {
  Display* display = thread_display();
  ASSERT_NE(display, nullptr);
  ErrorTrap outer(display);
  XMapWindow(display, kNoSuchWindow);
  {
    ErrorTrap inner(display);
    const ::Window window = small_window(display);
    XDestroyWindow(display, window);
    EXPECT_FALSE(inner.sync()) << "the outer request's error is not the inner trap's";
  }
  const auto error = outer.sync();
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, BadWindow);
}

// An error nobody traps, read later by an unrelated call, is recorded for
// the thread that read it and never ends the process.
TEST(XErrorTrap, UntrappedAsynchronousErrorsAreRecordedPerThread) {
  std::optional<XError> seen_here;
  std::optional<XError> seen_elsewhere;
  std::thread([&] {
    Display* display = thread_display();
    XDestroyWindow(display, kNoSuchWindow);
    XSync(display, False);
    seen_here = last_x_error_on_this_thread();
  }).join();
  std::thread([&] {
    XSync(thread_display(), False);
    seen_elsewhere = last_x_error_on_this_thread();
  }).join();
  ASSERT_TRUE(seen_here);
  EXPECT_EQ(seen_here->code, BadWindow);
  EXPECT_FALSE(seen_elsewhere);
}

// The server drops a client whose resources another client kills: a lost
// connection without stopping the server.
void drop_connection_of(::Window resource) {
  testing::X11Probe killer;
  XKillClient(killer.display(), resource);
  XSync(killer.display(), False);
}

TEST(XConnectionLoss, ABackgroundThreadIsParkedAndTheProcessGoesOn) {
  for (int round = 0; round < 3; ++round) {
    struct Poller {
      std::atomic<::Window> resource{0};
      std::atomic<int> passes{0};
    };
    auto poller = std::make_shared<Poller>();
    // Stopped and joined as the round ends; parked until then.
    ServiceThread thread([poller](std::stop_token stop) {
      Display* display = thread_display();
      poller->resource = small_window(display);
      XSync(display, False);
      while (!stop.stop_requested()) {  // one round trip per pass
        XSync(display, False);
        ++poller->passes;
        std::this_thread::sleep_for(2ms);
      }
    });
    ASSERT_TRUE(wait_until([&] { return poller->passes > 3; }, pelko::testing::kDeadline));
    drop_connection_of(poller->resource);
    // Parked: the passes stop for good, and the rest of the process carries on.
    ASSERT_TRUE(wait_until(
        [&] {
          const int before = poller->passes;
          std::this_thread::sleep_for(100ms);
          return poller->passes == before;
        },
        pelko::testing::kDeadline));
    Display* mine = thread_display();
    ErrorTrap trap(mine);
    XDestroyWindow(mine, small_window(mine));
    EXPECT_FALSE(trap.sync()) << "round " << round;
  }
}

// A thread of ours parks the same way, until its owner stops it: the lost
// connection then answers nothing and the thread ends, so it can be joined.
TEST(XConnectionLoss, AParkedServiceThreadEndsOnceStopped) {
  std::atomic<::Window> resource{0};
  std::atomic<int> passes{0};
  std::atomic<bool> ended{false};
  ServiceThread poller([&](std::stop_token stop) {
    Display* display = thread_display();
    resource = small_window(display);
    XSync(display, False);
    while (!stop.stop_requested()) {
      XSync(display, False);
      ++passes;
      std::this_thread::sleep_for(2ms);
    }
    ended = true;
  });
  ASSERT_TRUE(wait_until([&] { return passes > 3; }, pelko::testing::kDeadline));
  drop_connection_of(resource);
  ASSERT_TRUE(wait_until(
      [&] {
        const int before = passes;
        std::this_thread::sleep_for(100ms);
        return passes == before;
      },
      pelko::testing::kDeadline));
  EXPECT_FALSE(ended) << "parked, not ended";
  poller.request_stop();
  poller.join();
  EXPECT_TRUE(ended) << "the calls on the lost connection returned and the loop ended";
}

TEST(XConnectionLossDeathTest, TheMainThreadWritesTheReportAndEnds) {
  testing::TempDir tmp;
  const auto log = tmp.path() / "pelko_startup.log";
  for (int round = 0; round < 2; ++round) {
    std::filesystem::remove(log);
    // The forked child opens a connection of its own: the ones this process
    // already has are shared with the child.
    EXPECT_EXIT(
        {
          setenv("TMPDIR", tmp.path().c_str(), 1);
          mark_main_thread();
          startup_log::install_startup_log_panic_hook();
          install_error_handlers();
          Display* display = XOpenDisplay(nullptr);
          const ::Window window = small_window(display);
          XSync(display, False);
          drop_connection_of(window);
          for (;;)
            XSync(display, False);
        },
        ::testing::ExitedWithCode(101), "");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(text.str().starts_with("PANIC: ")) << text.str();
    EXPECT_NE(text.str().find("lost the connection to the X server"), std::string::npos)
        << text.str();
  }
}

}  // namespace
}  // namespace pelko::platform::x11
