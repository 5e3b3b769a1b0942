// The pointer's raw motion and button events, selected on the root window of
// the waiting thread's own X connection: they reach us whichever window the
// pointer is over and whoever has grabbed it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "click_through/pointer_watch.hpp"
#include "platform/x11/display.hpp"

namespace pelko::click_through {
namespace {

class X11PointerWatch final : public PointerWatch {
 public:
  X11PointerWatch() : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
  ~X11PointerWatch() override {
    if (wake_fd_ >= 0) ::close(wake_fd_);
  }

  bool start() override {
    display_ = platform::x11::thread_display();
    if (display_ == nullptr || wake_fd_ < 0) return false;
    int event_base = 0;
    int error_base = 0;
    int major = 2;
    int minor = 2;  // from 2.1 on, raw events come whoever has grabbed the pointer
    if (!XQueryExtension(display_, "XInputExtension", &xi_opcode_, &event_base, &error_base) ||
        XIQueryVersion(display_, &major, &minor) != Success || (major == 2 && minor < 1)) {
      return false;
    }
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawMotion);
    XISetMask(bits.data(), XI_RawButtonPress);
    XISetMask(bits.data(), XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
    return true;
  }

  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch_pointer) override {
    if (watch_pointer && display_ != nullptr && drain()) return true;
    pollfd waits[] = {{wake_fd_, POLLIN, 0}, {-1, POLLIN, 0}};
    if (watch_pointer && display_ != nullptr) waits[1].fd = ConnectionNumber(display_);
    (void)::poll(waits, 2, timeout ? static_cast<int>(timeout->count()) : -1);
    std::uint64_t count = 0;
    const bool woken = ::read(wake_fd_, &count, sizeof count) == sizeof count;
    const bool moved = watch_pointer && display_ != nullptr && drain();
    return woken || moved;
  }

  void wake() override {
    const std::uint64_t one = 1;
    (void)!::write(wake_fd_, &one, sizeof one);
  }

 private:
  // Takes in what the server has sent so far, without waiting for more.
  bool drain() {
    bool moved = false;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      moved = moved || (event.type == GenericEvent && event.xcookie.extension == xi_opcode_);
    }
    return moved;
  }

  int wake_fd_;
  Display* display_ = nullptr;
  int xi_opcode_ = -1;
};

}  // namespace

std::unique_ptr<PointerWatch> make_x11_pointer_watch() {
  return std::make_unique<X11PointerWatch>();
}

}  // namespace pelko::click_through
