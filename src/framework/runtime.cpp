// The runtime over Asio's thread pool and steady timers.
#include "framework/runtime.hpp"

#include <asio/post.hpp>
#include <asio/steady_timer.hpp>
#include <asio/thread_pool.hpp>
#include <mutex>

#include "core/thread.hpp"

namespace pelko::framework {

struct Runtime::Pool {
  explicit Pool(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
  std::once_flag stopped;
};

Runtime::Runtime(std::size_t threads) : pool_(std::make_unique<Pool>(threads)) {}

Runtime::~Runtime() {
  stop();
}

void Runtime::stop() {
  std::call_once(pool_->stopped, [this] {
    pool_->pool.stop();
    pool_->pool.join();
  });
}

void Runtime::spawn(std::function<void()> task) {
  asio::post(pool_->pool, [task = std::move(task)] { run_guarded(task); });
}

}  // namespace pelko::framework

namespace pelko::framework {

void Runtime::spawn_after(std::chrono::milliseconds delay, std::function<void()> task) {
  auto timer = std::make_shared<asio::steady_timer>(pool_->pool.get_executor(), delay);
  // The handler keeps its timer alive until it has run.
  timer->async_wait([timer, task = std::move(task)](const std::error_code& error) {
    if (!error) run_guarded(task);
  });
}

}  // namespace pelko::framework
