#pragma once
// The exit limit: once an exit has begun, the process ends with the exit's
// code when the limit has passed, whatever the exit still waits for (a page
// that never unloads, a thread stuck in a stalled peer). An exit that is done
// in time disarms it and ends by returning from main.
#include <chrono>
#include <mutex>
#include <optional>

#include "core/thread.hpp"

namespace pelko::framework {

inline constexpr std::chrono::milliseconds kExitLimit{5000};

class ExitDeadline {
 public:
  explicit ExitDeadline(std::chrono::milliseconds limit = kExitLimit) : limit_(limit) {}
  ~ExitDeadline();  // disarms and joins its thread
  ExitDeadline(const ExitDeadline&) = delete;
  ExitDeadline& operator=(const ExitDeadline&) = delete;

  // The exit begins: the limit runs from now. Later calls change nothing.
  void arm(int code);

 private:
  std::chrono::milliseconds limit_;
  std::mutex mutex_;
  bool armed_ = false;
  ServiceThread watch_;
};

}  // namespace pelko::framework
