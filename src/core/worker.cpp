// The worker's queue: jobs by due time, in order of arrival among equals.
#include "core/worker.hpp"

#include <condition_variable>
#include <map>
#include <mutex>

namespace pelko {

// Holds the jobs that wait, shared by the worker's thread, which runs them in serve, and by the
// closures run_later hands out. Those closures may outlive the Worker, hence the shared ownership;
// ended, set under the mutex, makes them drop late jobs.
struct Worker::Jobs {
  using Clock = std::chrono::steady_clock;
  std::mutex mutex;
  std::condition_variable_any changed;
  std::multimap<Clock::time_point, std::function<void()>> due;
  bool ended = false;

  void serve(std::stop_token stop) {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        for (;;) {
          if (stop.stop_requested()) {
            ended = true;
            // Destroyed after the unlock below: a dropped job's captures may call back into
            // run_later, which takes this mutex.
            const auto dropped = std::move(due);
            due.clear();
            lock.unlock();
            return;
          }
          if (!due.empty() && due.begin()->first <= Clock::now()) break;
          if (due.empty()) {
            changed.wait(lock, stop, [&] { return !due.empty(); });
          } else {
            const auto next = due.begin()->first;
            // Wakes early only for an earlier job: waiting for one due in 500 ms, a new one due in
            // 100 ms restarts the loop. The queue cannot be empty here, as only this thread
            // removes jobs.
            changed.wait_until(lock, stop, next, [&] { return due.begin()->first < next; });
          }
        }
        job = std::move(due.begin()->second);
        due.erase(due.begin());
      }
      // Runs without the lock, so a job can queue further jobs.
      run_guarded(job);
    }
  }
};

Worker::Worker()
    : jobs_(std::make_shared<Jobs>()),
      thread_([jobs = jobs_](std::stop_token stop) { jobs->serve(std::move(stop)); }) {}

Worker::~Worker() {
  thread_.request_stop();
  thread_.join();
}

void Worker::run_after(std::chrono::milliseconds delay, std::function<void()> job) {
  run_later()(delay, std::move(job));
}

RunLater Worker::run_later() {
  return [jobs = jobs_](std::chrono::milliseconds delay, std::function<void()> job) {
    {
      std::lock_guard lock(jobs->mutex);
      if (jobs->ended) return;
      jobs->due.emplace(Jobs::Clock::now() + delay, std::move(job));
    }
    jobs->changed.notify_all();
  };
}

}  // namespace pelko
