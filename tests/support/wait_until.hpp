#pragma once
// Waiting in tests: for a condition, up to a deadline, never for a fixed time.
#include <chrono>
#include <thread>

namespace pelko::testing {

// Checks done() every few milliseconds until it holds (true) or the timeout
// has passed (false).
template <class Done>
bool wait_until(Done&& done, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace pelko::testing
