#pragma once
// The shared worker: one thread, owned by the program, for the short jobs
// that follow a call or a click and may wait on a peer (a media refresh a
// moment after a toggle, a look whether the window manager activated a
// window), so that no call or click starts a thread of its own. Jobs run one
// after the other, each once its time has come; a stop drops those that wait.
#include <chrono>
#include <functional>
#include <memory>

#include "core/thread.hpp"

namespace pelko {

// How an area hands a job to the worker; tests pass their own.
using RunLater = std::function<void(std::chrono::milliseconds delay, std::function<void()> job)>;

class Worker {
 public:
  Worker();
  ~Worker();  // stops, then waits for the job that runs
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Any thread: runs job once delay has passed. A job that panics or throws
  // is reported and the worker goes on.
  void run_after(std::chrono::milliseconds delay, std::function<void()> job);
  // run_after on this worker; jobs handed over once it has ended never run.
  RunLater run_later();

  void request_stop() { thread_.request_stop(); }
  void join() { thread_.join(); }

  struct Jobs;

 private:
  std::shared_ptr<Jobs> jobs_;
  ServiceThread thread_;
};

}  // namespace pelko
