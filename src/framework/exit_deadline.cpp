// The limit is a thread of its own: the event loop may have ended already.
#include "framework/exit_deadline.hpp"

#include <unistd.h>

#include <cstdio>

namespace pelko::framework {

ExitDeadline::~ExitDeadline() {
  watch_.request_stop();
  watch_.join();
}

void ExitDeadline::arm(int code) {
  std::lock_guard lock(mutex_);
  if (armed_) return;
  armed_ = true;
  watch_ = ServiceThread([limit = limit_, code](std::stop_token stop) {
    if (!sleep_unless_stopped(limit, stop)) return;
    std::fflush(nullptr);
    _exit(code);
  });
}

}  // namespace pelko::framework
