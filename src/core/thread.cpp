// Threads over pthreads, for the stack size std::thread cannot choose.
#include "core/thread.hpp"

#include <pthread.h>

#include <condition_variable>
#include <mutex>

#include "core/os_error.hpp"
#include "core/panic.hpp"

namespace pelko {

// Runs bodies on pthreads of two kinds, both started by create_thread. A ServiceThread keeps its
// body, stop source and join flag in a heap State whose raw address the new thread uses, so the
// owner must join before releasing it; the destructor and move assignment therefore ask for the
// stop, join, and only then let go. run_on_thread_and_join keeps its start record on the caller's
// stack and waits before returning. Both entry functions catch what the body throws.
struct ServiceThread::State {
  Body body;
  std::stop_source stop;
  pthread_t thread{};
  std::mutex join_mutex;
  bool joined = false;
};

namespace {

thread_local std::stop_token current_stop_token;

struct ThreadStart {
  std::function<void()> body;
  bool completed = false;
};

void* thread_main(void* raw) {
  auto* start = static_cast<ThreadStart*>(raw);
  try {
    start->body();
    start->completed = true;
  } catch (...) {
    report_escaped_exception(std::current_exception());
  }
  return nullptr;
}

void* service_thread_main(void* raw) {
  auto* state = static_cast<ServiceThread::State*>(raw);
  current_stop_token = state->stop.get_token();
  run_guarded([state] { state->body(state->stop.get_token()); });
  // What the body captured goes now, on its own thread, not with the owner.
  state->body = nullptr;
  return nullptr;
}

// Answers 0 or the error number of the step that failed.
int create_thread(pthread_t* thread, std::size_t stack_size, void* (*entry)(void*), void* arg) {
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error != 0) return error;
  // A stack_size of 0 keeps the system's default; a size the system refuses skips the creation and
  // comes back as its error number.
  if (stack_size != 0) error = pthread_attr_setstacksize(&attributes, stack_size);
  if (error == 0) error = pthread_create(thread, &attributes, entry, arg);
  pthread_attr_destroy(&attributes);
  return error;
}

}  // namespace

ServiceThread::ServiceThread(Body body, std::size_t stack_size)
    : state_(std::make_shared<State>()) {
  state_->body = std::move(body);
  if (const int error =
          create_thread(&state_->thread, stack_size, service_thread_main, state_.get())) {
    state_.reset();
    panic("failed to spawn thread: " + os_error_text(error));
  }
}

ServiceThread& ServiceThread::operator=(ServiceThread&& other) noexcept {
  if (this != &other) {
    request_stop();
    join();
    state_ = std::move(other.state_);
  }
  return *this;
}

ServiceThread::~ServiceThread() {
  request_stop();
  join();
}

void ServiceThread::request_stop() {
  if (state_) state_->stop.request_stop();
}

void ServiceThread::join() {
  if (!state_) return;
  // A second caller waits here until the first has finished pthread_join, then finds joined set; a
  // pthread may be joined only once.
  std::lock_guard lock(state_->join_mutex);
  if (state_->joined) return;
  pthread_join(state_->thread, nullptr);
  state_->joined = true;
}

std::stop_token this_thread_stop_token() {
  return current_stop_token;
}

bool sleep_unless_stopped(std::chrono::milliseconds pause, std::stop_token stop) {
  // Both are local, so nobody notifies them: the predicate that stays false sends spurious
  // wake-ups back to sleep, and only the timeout or the stop ends the wait.
  std::mutex mutex;
  std::condition_variable_any woken;
  std::unique_lock lock(mutex);
  (void)woken.wait_for(lock, stop, pause, [] { return false; });
  return !stop.stop_requested();
}

void run_guarded(const std::function<void()>& body) noexcept {
  try {
    body();
  } catch (...) {
    report_escaped_exception(std::current_exception());
  }
}

bool run_on_thread_and_join(std::function<void()> body, std::size_t stack_size,
                            const char* creation_failure) {
  ThreadStart start{std::move(body)};
  pthread_t thread;
  if (create_thread(&thread, stack_size, thread_main, &start) != 0) panic(creation_failure);
  pthread_join(thread, nullptr);
  // Read only after the join, which makes the other thread's write visible here.
  return start.completed;
}

}  // namespace pelko
