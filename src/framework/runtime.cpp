#include "framework/runtime.hpp"

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include "core/thread.hpp"

namespace pelko::framework {

struct Runtime::Pool {
  explicit Pool(std::size_t threads) : pool(threads) {}
  asio::thread_pool pool;
};

Runtime::Runtime(std::size_t threads) : pool_(std::make_unique<Pool>(threads)) {}

Runtime::~Runtime() {
  pool_->pool.stop();
  pool_->pool.join();
}

void Runtime::spawn(std::function<void()> task) {
  asio::post(pool_->pool, [task = std::move(task)] { run_guarded(task); });
}

}  // namespace pelko::framework
