#pragma once
// Threads of our own: each has an owner that stops and joins it, and a panic
// or an exception inside ends only that thread (reported through the hook).
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>

namespace pelko {

// Every background service thread gets this stack.
inline constexpr std::size_t kServiceThreadStack = 2 * 1024 * 1024;

// A thread its owner stops and joins, like std::jthread, with a stack size of
// our choosing. The body gets the thread's stop token and returns soon after
// a stop is asked for; the destructor asks for it and waits. A thread that
// cannot be created is a panic whose message begins "failed to spawn thread".
class ServiceThread {
 public:
  using Body = std::function<void(std::stop_token stop)>;

  ServiceThread() = default;  // no thread
  explicit ServiceThread(Body body, std::size_t stack_size = kServiceThreadStack);
  ServiceThread(ServiceThread&& other) noexcept = default;
  ServiceThread& operator=(ServiceThread&& other) noexcept;
  ~ServiceThread();

  // Any thread: asks the body to return; does not wait.
  void request_stop();
  // Waits for the body to return, once; any thread but its own.
  void join();
  bool joinable() const { return state_ != nullptr; }

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// The stop token of the service thread this runs on; one that is never
// stopped on any other thread.
std::stop_token this_thread_stop_token();

// Sleeps for pause unless the stop is asked for first; answers false when it
// was (at once when it already had been).
bool sleep_unless_stopped(std::chrono::milliseconds pause, std::stop_token stop);

// Runs body on a new thread with the given stack and waits for it. Answers
// false when the body panicked or threw; a thread that cannot be created is a
// panic whose message is creation_failure.
bool run_on_thread_and_join(std::function<void()> body, std::size_t stack_size,
                            const char* creation_failure);

// Runs body, reporting an escaping exception as a panic of this thread.
void run_guarded(const std::function<void()>& body) noexcept;

}  // namespace pelko
