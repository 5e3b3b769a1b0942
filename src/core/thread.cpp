#include "core/thread.hpp"

#include <pthread.h>

#include <memory>

#include "core/os_error.hpp"
#include "core/panic.hpp"

namespace pelko {
namespace {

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

void* detached_main(void* raw) {
  std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(raw));
  thread_main(start.get());
  return nullptr;
}

// Answers 0 or the error number of the step that failed.
int create_thread(pthread_t* thread, std::size_t stack_size, void* (*entry)(void*), void* arg) {
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error != 0) return error;
  if (stack_size != 0) error = pthread_attr_setstacksize(&attributes, stack_size);
  if (error == 0) error = pthread_create(thread, &attributes, entry, arg);
  pthread_attr_destroy(&attributes);
  return error;
}

}  // namespace

void run_guarded(const std::function<void()>& body) noexcept {
  try {
    body();
  } catch (...) {
    report_escaped_exception(std::current_exception());
  }
}

void spawn_detached(std::function<void()> body, std::size_t stack_size) {
  auto start = std::make_unique<ThreadStart>(ThreadStart{std::move(body)});
  pthread_t thread;
  if (const int error = create_thread(&thread, stack_size, detached_main, start.get())) {
    panic("failed to spawn thread: " + os_error_text(error));
  }
  start.release();
  pthread_detach(thread);
}

bool run_on_thread_and_join(std::function<void()> body, std::size_t stack_size,
                            const char* creation_failure) {
  ThreadStart start{std::move(body)};
  pthread_t thread;
  if (create_thread(&thread, stack_size, thread_main, &start) != 0) panic(creation_failure);
  pthread_join(thread, nullptr);
  return start.completed;
}

}  // namespace pelko
