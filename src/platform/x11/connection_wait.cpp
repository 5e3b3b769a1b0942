// A poll on the X connection and on an eventfd that other threads write.
#include "platform/x11/connection_wait.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace pelko::platform::x11 {

ConnectionWait::ConnectionWait() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

ConnectionWait::~ConnectionWait() {
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool ConnectionWait::wait(Display* display, std::optional<std::chrono::milliseconds> timeout,
                          const std::function<bool()>& drain) {
  if (display != nullptr && drain()) return true;
  pollfd waits[] = {{wake_fd_, POLLIN, 0}, {-1, POLLIN, 0}};
  if (display != nullptr) waits[1].fd = ConnectionNumber(display);
  // Without an eventfd the timeout still paces the caller.
  (void)::poll(waits, 2, timeout ? static_cast<int>(timeout->count()) : -1);
  std::uint64_t count = 0;
  const bool woken = wake_fd_ >= 0 && ::read(wake_fd_, &count, sizeof count) == sizeof count;
  const bool came = display != nullptr && drain();
  return came || woken;
}

void ConnectionWait::wake() {
  const std::uint64_t one = 1;
  if (wake_fd_ >= 0) (void)!::write(wake_fd_, &one, sizeof one);
}

}  // namespace pelko::platform::x11
