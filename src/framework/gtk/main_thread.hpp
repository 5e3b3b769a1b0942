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

template <class F>
auto run_on_main(F&& work) -> std::invoke_result_t<F> {
  using Result = std::invoke_result_t<F>;
  if (is_main_thread()) return work();
  std::promise<Result> promise;
  auto future = promise.get_future();
  post_to_main([&] {
    if constexpr (std::is_void_v<Result>) {
      work();
      promise.set_value();
    } else {
      promise.set_value(work());
    }
  });
  return future.get();
}

}  // namespace pelko::framework::gtk
