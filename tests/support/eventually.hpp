#pragma once
// Waiting on a condition with a deadline, never on a fixed sleep.
#include <chrono>
#include <thread>

namespace pelko::testing {

// Checks until check() holds or the deadline passes; answers whether it held.
template <class Check>
bool eventually(Check check, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (check()) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace pelko::testing
