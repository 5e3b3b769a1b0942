#pragma once
// Hand-over to the GTK main thread: window queries from other threads wait for
// their answer; changes are queued without waiting.
#include <functional>
#include <future>
#include <type_traits>

namespace pelko::framework::gtk {

bool is_main_thread();

// Queues work on the main loop; runs it later even when called on the main thread.
void post_to_main(std::function<void()> work);

// Runs work on the main thread and waits for its result; what work throws is
// thrown to the caller, never left in the main loop.
template <class F>
auto run_on_main(F&& work) -> std::invoke_result_t<F> {
  using Result = std::invoke_result_t<F>;
  if (is_main_thread()) return work();
  std::promise<Result> promise;
  auto future = promise.get_future();
  post_to_main([&] {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        promise.set_value();
      } else {
        promise.set_value(work());
      }
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  });
  return future.get();
}

}  // namespace pelko::framework::gtk
