// The periodic service skeleton and the thread it runs on.
#include "core/periodic_service.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/panic.hpp"

namespace pelko {
namespace {

using std::chrono::milliseconds;

// Records the loop's steps; its sleeper stops the loop at the given sleep.
struct Trace {
  std::vector<std::string> steps;
  // The returned sleeper keeps its own count and answers false at the given sleep, which ends the
  // loop. With 3 it allows two ticks and stops at the third sleep. It holds a pointer to this
  // Trace, which must outlive the loop.
  Sleeper sleeper(int stop_at_sleep) {
    return [this, stop_at_sleep, sleeps = 0](milliseconds pause, std::stop_token) mutable {
      steps.push_back("sleep " + std::to_string(pause.count()));
      return ++sleeps != stop_at_sleep;
    };
  }
};

struct WithBaseline {
  Trace* trace;
  void baseline() { trace->steps.push_back("baseline"); }
  void tick() { trace->steps.push_back("tick"); }
};

// Has no baseline on purpose: the loop must accept a service without one and start with the sleep.
struct TickOnly {
  Trace* trace;
  void tick() { trace->steps.push_back("tick"); }
};

// Polls faster while "playing", as the tick last saw it.
struct Paced {
  // Takes the place of a fixed interval: run_periodic is called without one and asks next_interval
  // before each sleep. The list needs an entry for every tick, as the index is not checked; the
  // three entries match the three ticks that sleeper(4) allows.
  Trace* trace;
  std::vector<bool> playing_per_tick;
  bool playing = false;
  std::size_t ticks = 0;
  milliseconds next_interval() const { return playing ? milliseconds(400) : milliseconds(2000); }
  void tick() {
    playing = playing_per_tick[ticks++];
    trace->steps.push_back(playing ? "tick playing" : "tick idle");
  }
};

TEST(PeriodicLoop, BaselineOnceThenSleepBeforeEveryTick) {
  Trace trace;
  WithBaseline service{&trace};
  run_periodic(service, milliseconds(140), {}, trace.sleeper(3));
  EXPECT_EQ(trace.steps, (std::vector<std::string>{"baseline", "sleep 140", "tick", "sleep 140",
                                                   "tick", "sleep 140"}));

  Trace bare;
  TickOnly without_baseline{&bare};
  run_periodic(without_baseline, milliseconds(700), {}, bare.sleeper(2));
  EXPECT_EQ(bare.steps, (std::vector<std::string>{"sleep 700", "tick", "sleep 700"}));
}

TEST(PeriodicLoop, APacedServiceChoosesEachPauseFromWhatItLastSaw) {
  Trace trace;
  Paced service{&trace, {true, true, false}};
  // Nothing is playing before the first tick, so the first pause is 2000. Each later pause follows
  // the tick just before it: 400 after the two playing ones, then 2000 again after the idle one.
  run_periodic(service, {}, trace.sleeper(4));
  EXPECT_EQ(trace.steps,
            (std::vector<std::string>{"sleep 2000", "tick playing", "sleep 400", "tick playing",
                                      "sleep 400", "tick idle", "sleep 2000"}));
}

// ---- on its own thread -------------------------------------------------------

// Counts ticks and notes the thread they ran on and its stack.
struct Probe {
  std::mutex mutex;
  std::condition_variable changed;
  int ticks = 0;
  std::thread::id baseline_thread;
  std::vector<std::thread::id> tick_threads;
  std::size_t stack_size = 0;

  // Returns true at once if the count was already reached, so ticks made before the call are not
  // missed. The 20 seconds only limit how long a failing test hangs; the result is then false.
  bool wait_for_ticks(int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20), [&] { return ticks >= count; });
  }
};

// Asks the running thread for its real attributes rather than the defaults for new threads. If
// they cannot be read the result is 0, which fails the size checks of the callers.
std::size_t current_stack_size() {
  pthread_attr_t attributes;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
  }
  return size;
}

// The service is handed over to its thread, so what it records lives in a shared Probe that the
// test keeps as well. Both sides go through the probe's mutex.
struct ProbeService {
  std::shared_ptr<Probe> probe;
  int throw_at_tick = 0;  // 0: never
  void baseline() {
    std::lock_guard lock(probe->mutex);
    probe->baseline_thread = std::this_thread::get_id();
    probe->stack_size = current_stack_size();
  }
  void tick() {
    {
      std::lock_guard lock(probe->mutex);
      ++probe->ticks;
      probe->tick_threads.push_back(std::this_thread::get_id());
    }
    // Notifying after the lock is released lets the woken waiter take the mutex straight away.
    probe->changed.notify_all();
    // Only the service's thread changes ticks, so it may read its own count here without the lock.
    // Throwing outside the locked block means the mutex is already free when the thread ends.
    if (probe->ticks == throw_at_tick) throw std::runtime_error("service broke");
  }
};

TEST(PeriodicServiceThread, RunsOnItsOwnThreadWithATwoMiBStack) {
  auto probe = std::make_shared<Probe>();
  ServiceThread thread = start_periodic_service(ProbeService{probe}, milliseconds(2));
  ASSERT_TRUE(probe->wait_for_ticks(3));
  // Declared after the thread, so it is released before the thread is joined at the end of the
  // test. The other way round, a tick waiting for the mutex would keep the join from returning.
  std::lock_guard lock(probe->mutex);
  EXPECT_NE(probe->baseline_thread, std::this_thread::get_id());
  for (const auto& id : probe->tick_threads)
    EXPECT_EQ(id, probe->baseline_thread) << "baseline and ticks share the service's thread";
  // The C library may hand a cached, larger stack to a new thread.
  EXPECT_GE(probe->stack_size, kServiceThreadStack);
}

// In a fresh process no stack is cached, so the size asked for shows.
TEST(PeriodicServiceThreadDeathTest, TheStackAskedForIsTwoMiB) {
  // This style starts the test program anew for the child instead of only forking, so no thread of
  // an earlier test has left a stack behind.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The child reports the size through its exit code: 2 * 1024 * 1024 bytes divided by 1024 * 1024
  // is 2. _Exit runs no destructors, so the child ends without joining the service, even with the
  // mutex held.
  EXPECT_EXIT(
      {
        auto probe = std::make_shared<Probe>();
        ServiceThread thread = start_periodic_service(ProbeService{probe}, milliseconds(2));
        probe->wait_for_ticks(1);
        std::lock_guard lock(probe->mutex);
        std::_Exit(static_cast<int>(probe->stack_size / (1024 * 1024)));
      },
      ::testing::ExitedWithCode(2), "");
}

TEST(PeriodicServiceThread, AThrowingTickEndsThatServiceOnlyAndIsReported) {
  std::mutex mutex;
  std::condition_variable reported;
  std::vector<std::string> messages;
  // Called on the thread of the service that failed, so the messages need a lock and the test has
  // to wait to be told.
  set_panic_hook([&](const PanicInfo& info) {
    std::lock_guard lock(mutex);
    messages.push_back(info.message.value_or(""));
    reported.notify_all();
  });
  auto broken = std::make_shared<Probe>();
  auto healthy = std::make_shared<Probe>();
  // Throws at its second tick, so a count that stays at 2 later shows that the loop ended there.
  ServiceThread broken_thread = start_periodic_service(ProbeService{broken, 2}, milliseconds(2));
  ServiceThread healthy_thread = start_periodic_service(ProbeService{healthy}, milliseconds(2));
  {
    std::unique_lock lock(mutex);
    ASSERT_TRUE(
        reported.wait_for(lock, std::chrono::seconds(20), [&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"service broke"});
  }
  // Taken after the failure was reported, so the three further ticks asked for below cannot all be
  // from before it. The lambda gives the mutex back before wait_for_ticks locks it again; holding
  // it across that call would block forever.
  const int healthy_ticks = [&] {
    std::lock_guard lock(healthy->mutex);
    return healthy->ticks;
  }();
  EXPECT_TRUE(healthy->wait_for_ticks(healthy_ticks + 3)) << "the other service runs on";
  std::lock_guard lock(broken->mutex);
  EXPECT_EQ(broken->ticks, 2) << "the broken service ticks no more";
  set_panic_hook(nullptr);
}

// Leaves so little address space that no 2 MiB stack fits.
void exhaust_address_space() {
  std::ifstream status("/proc/self/status");
  std::string line;
  long vm_kib = 0;
  while (std::getline(status, line)) {
    // The seven characters cut off are "VmSize:". stol then skips the blanks and stops at the
    // unit, leaving the size in KiB.
    if (line.rfind("VmSize:", 0) == 0) vm_kib = std::stol(line.substr(7));
  }
  // The limit is what the process uses now plus 512 KiB, a quarter of the stack a service thread
  // asks for. Both the soft and the hard limit are set, so this belongs only in a child process
  // that is about to end.
  const rlim_t limit = static_cast<rlim_t>(vm_kib + 512) * 1024;
  rlimit bound{limit, limit};
  setrlimit(RLIMIT_AS, &bound);
}

TEST(PeriodicServiceThreadDeathTest, AThreadThatCannotBeCreatedStopsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The order counts: the thread is marked as main and the hook set before memory is cut off. A
  // panic off the main thread would end only that thread, whereas here the process has to end with
  // 101. Exit code 0 is reached only if the thread did start, and then the test fails. The null
  // trace is not touched, since a first tick would come only after a second.
  EXPECT_EXIT(
      {
        mark_main_thread();
        set_panic_hook([](const PanicInfo& info) {
          std::fprintf(stderr, "panic: %s\n", info.message.value_or("").c_str());
        });
        exhaust_address_space();
        ServiceThread thread = start_periodic_service(TickOnly{nullptr}, milliseconds(1000));
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(101), "panic: failed to spawn thread");
}

}  // namespace
}  // namespace pelko
