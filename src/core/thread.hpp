#pragma once
// Threads whose body may panic without ending the process.
#include <cstddef>
#include <functional>

namespace pelko {

// Every background service thread gets this stack.
inline constexpr std::size_t kServiceThreadStack = 2 * 1024 * 1024;

// Starts a detached thread running body; a panic or an exception inside ends
// only that thread (reported through the panic hook). A thread that cannot be
// created is a panic whose message begins "failed to spawn thread". stack_size
// 0 keeps the default.
void spawn_detached(std::function<void()> body, std::size_t stack_size = 0);

// A background service's thread: detached, with kServiceThreadStack. The body
// owns what it captured (its own copy of the app handle) for ever.
inline void spawn_service_thread(std::function<void()> body) {
  spawn_detached(std::move(body), kServiceThreadStack);
}

// Runs body on a new thread with the given stack and waits for it. Answers
// false when the body panicked or threw; a thread that cannot be created is a
// panic whose message is creation_failure.
bool run_on_thread_and_join(std::function<void()> body, std::size_t stack_size,
                            const char* creation_failure);

// Runs body, reporting an escaping exception as a panic of this thread.
void run_guarded(const std::function<void()>& body) noexcept;

}  // namespace pelko
