// Owned threads: a stop ends each skeleton's loop promptly and the owner
// joins it; the shared worker runs its jobs in time order and drops the rest.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "core/event_service.hpp"
#include "core/panic.hpp"
#include "core/periodic_service.hpp"
#include "core/worker.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;

// Long enough that a test ending before it shows the stop cut the wait short.
constexpr auto kForever = std::chrono::hours(1);

struct Counts {
  std::atomic<int> baselines{0};
  std::atomic<int> ticks{0};
  std::promise<void> started;
};

struct SlowPoll {
  Counts* counts;
  bool accept = true;
  bool baseline() {
    ++counts->baselines;
    counts->started.set_value();
    return accept;
  }
  void tick() { ++counts->ticks; }
};

TEST(ServiceThread, AStopDuringTheSleepEndsAPeriodicServiceAtOnce) {
  Counts counts;
  auto started = counts.started.get_future();
  {
    ServiceThread thread = start_periodic_service(SlowPoll{&counts}, kForever);
    started.wait();
  }  // stopped and joined here, long before the hour is over
  EXPECT_EQ(counts.baselines, 1);
  EXPECT_EQ(counts.ticks, 0) << "no tick after the stop";
}

TEST(ServiceThread, ABaselineThatRefusesEndsTheServiceWithoutATick) {
  Counts counts;
  auto started = counts.started.get_future();
  ServiceThread thread = start_periodic_service(SlowPoll{&counts, false}, 1ms);
  started.wait();
  thread.join();  // ends by itself
  EXPECT_EQ(counts.ticks, 0);
}

// Waits in its step until woken, as a service on its own events does.
struct Waiter {
  std::mutex mutex;
  std::condition_variable changed;
  bool woken = false;
  int steps = 0;
  std::promise<void> waiting;
  void step() {
    std::unique_lock lock(mutex);
    if (steps++ == 0) waiting.set_value();
    changed.wait(lock, [&] { return woken; });
  }
  void wake() {
    std::lock_guard lock(mutex);
    woken = true;
    changed.notify_all();
  }
};

TEST(ServiceThread, AStopWakesAnEventServiceThatWaits) {
  auto waiter = std::make_unique<Waiter>();
  Waiter& seen = *waiter;
  auto waiting = seen.waiting.get_future();
  ServiceThread thread = start_event_service(std::move(waiter));
  waiting.wait();
  thread.request_stop();
  thread.join();
  SUCCEED() << "joined: the stop reached the wait";
}

TEST(ServiceThread, TheBodyGetsItsOwnStopTokenOnItsThread) {
  std::promise<bool> stoppable;
  ServiceThread thread(
      [&](std::stop_token) { stoppable.set_value(this_thread_stop_token().stop_possible()); });
  EXPECT_TRUE(stoppable.get_future().get());
  EXPECT_FALSE(this_thread_stop_token().stop_possible()) << "not on a thread of ours";
}

TEST(Worker, RunsJobsInTheOrderTheirTimesComeAndGoesOnAfterAFailure) {
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::string> order;
  auto record = [&](std::string what) {
    return [&, what] {
      std::lock_guard lock(mutex);
      order.push_back(what);
      done.notify_all();
    };
  };
  set_panic_hook([](const PanicInfo&) {});
  {
    Worker worker;
    worker.run_after(60ms, record("later"));
    worker.run_after(0ms, [] { throw std::runtime_error("job broke"); });
    worker.run_after(0ms, record("first"));
    worker.run_later()(30ms, record("second"));
    std::unique_lock lock(mutex);
    ASSERT_TRUE(done.wait_for(lock, 20s, [&] { return order.size() == 3; }));
  }
  set_panic_hook(nullptr);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "later"}));
}

TEST(Worker, AStopDropsTheJobsThatWaitAndLaterOnesNeverRun) {
  std::atomic<int> ran{0};
  RunLater later;
  {
    Worker worker;
    later = worker.run_later();
    worker.run_after(kForever, [&] { ++ran; });
  }
  later(0ms, [&] { ++ran; });
  EXPECT_EQ(ran, 0);
}

}  // namespace
}  // namespace pelko
