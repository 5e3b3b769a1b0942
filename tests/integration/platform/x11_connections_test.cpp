// Connections of many threads to a real X server: threads making their first
// XInput query while others close their connections, as when the program
// stops while its services still start.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/x11/display.hpp"
#include "platform/x11/xinput.hpp"
#include "support/x11_probe.hpp"

namespace pelko::platform::x11 {
namespace {

TEST(X11Connections, FirstXInputQueriesWhileOtherThreadsCloseTheirs) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  for (int round = 0; round < 40; ++round) {
    std::vector<std::jthread> threads;
    // Each thread's connection closes as the thread ends, while later ones query.
    for (int i = 0; i < 8; ++i)
      threads.emplace_back([] { EXPECT_TRUE(xinput_raw_events_opcode(thread_display())); });
  }
}

}  // namespace
}  // namespace pelko::platform::x11
