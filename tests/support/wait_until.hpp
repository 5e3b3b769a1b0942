#pragma once
// Waiting in tests: for a condition, up to a deadline, never for a fixed time.
#include <chrono>
#include <thread>

namespace pelko::testing {

// How long any one wait in a test may take: a window to show, a service to
// answer, a process to end. Sized for the slowest machine the suites must pass
// on (two cores under heavy load, where a program and its web process start in
// tens of seconds); it only ends a test that would otherwise hang, and paces
// none. Every wait should use it, or less only where the wait is retried up to
// it. CTest's per-test TIMEOUT (tests/CMakeLists.txt) leaves room for a few.
inline constexpr std::chrono::seconds kDeadline{120};

// Checks done() every few milliseconds until it holds (true) or the timeout
// has passed (false).
template <class Done>
bool wait_until(Done&& done, std::chrono::milliseconds timeout = kDeadline) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace pelko::testing
