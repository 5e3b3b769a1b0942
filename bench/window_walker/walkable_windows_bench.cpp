// The window tracker's cost: it runs 25 times a second, so its pass is part of
// the idle budget. Thirty application windows of other processes stand on
// the desktop (run inside scripts/desktop-sandbox).
//
// - Listing: one full listing and its fingerprint, what a pass costs after the
//   desktop changed (a window moved, appeared, was restacked).
// - IdlePass: a tracker pass while nothing changes, the cost nearly always
//   paid; it must not allocate.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <thread>
#include <vector>

#include "common/allocation_counter.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/ewmh.hpp"
#include "window_walker/fingerprint.hpp"
#include "window_walker/walkable_windows.hpp"

namespace {

using namespace pelko;
constexpr int kWindows = 30;

extern "C" char** environ;

// Thirty windows of their own processes, laid out in a grid, for the whole run.
class Desktop {
 public:
  Desktop() {
    for (int i = 0; i < kWindows; ++i) {
      const std::string title = "bench window " + std::to_string(i);
      const std::string geometry = std::to_string(300 + i % 7) + "x" + std::to_string(240 + i % 5) +
                                   "+" + std::to_string(40 + (i % 6) * 300) + "+" +
                                   std::to_string(40 + (i / 6) * 200);
      const char* argv[] = {PELKO_TEST_WINDOW, "--title",        title.c_str(),
                            "--geometry",      geometry.c_str(), nullptr};
      pid_t pid = 0;
      if (posix_spawn(&pid, PELKO_TEST_WINDOW, nullptr, nullptr, const_cast<char**>(argv),
                      environ) == 0) {
        children_.push_back(pid);
      }
    }
    Display* display = platform::x11::thread_display();
    for (int i = 0; i < 500 && managed(display) < kWindows; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ~Desktop() {
    for (const pid_t pid : children_) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
  }

 private:
  static int managed(Display* display) {
    return static_cast<int>(platform::x11::managed_windows_top_first(display).size());
  }
  std::vector<pid_t> children_;
};

Desktop& desktop() {
  static Desktop instance;
  return instance;
}

void Listing(benchmark::State& state) {
  desktop();
  Display* display = platform::x11::thread_display();
  std::vector<window_walker::WalkableWindow> windows;
  for (auto _ : state) {
    const auto managed = platform::x11::managed_windows_top_first(display);
    window_walker::list_walkable_windows(display, window_walker::current_walk_context(display),
                                         managed, windows);
    benchmark::DoNotOptimize(window_walker::window_list_fingerprint(windows));
  }
  state.counters["windows"] = static_cast<double>(windows.size());
}
BENCHMARK(Listing)->Unit(benchmark::kMillisecond);

void IdlePass(benchmark::State& state) {
  desktop();
  auto listing = window_walker::make_desktop_window_listing();
  // Until the desktop has settled, passes still see its last events.
  for (int i = 0; i < 50; ++i)
    (void)listing->list();
  const long before = pelko::bench::allocations_so_far();
  for (auto _ : state) {
    benchmark::DoNotOptimize(window_walker::window_list_fingerprint(listing->list()));
  }
  state.counters["windows"] = static_cast<double>(listing->list().size());
  state.counters["allocations/pass"] =
      benchmark::Counter(static_cast<double>(pelko::bench::allocations_so_far() - before),
                         benchmark::Counter::kAvgIterations);
}
BENCHMARK(IdlePass)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
