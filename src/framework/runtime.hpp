#pragma once
// The asynchronous runtime: a small pool of worker threads for tasks that may
// block on system calls, and timers for tasks that repeat or run later.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

namespace pelko::framework {

class Runtime {
 public:
  explicit Runtime(std::size_t threads);
  ~Runtime();  // stop()
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Runs task on a worker; a panic or exception inside ends only that task.
  void spawn(std::function<void()> task);
  // Runs task on a worker once delay has passed. Tasks that wait on a peer
  // belong elsewhere, or a timer could wait behind them.
  void spawn_after(std::chrono::milliseconds delay, std::function<void()> task);
  // Drops the tasks and timers that wait, and waits for those that run; the
  // workers end. Later tasks are dropped.
  void stop();

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

}  // namespace pelko::framework
