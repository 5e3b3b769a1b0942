// The buttons' raw events, selected on the root window of the waiting
// thread's own X connection: they reach us whichever window the pointer is
// over and whoever has grabbed it.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <array>

#include "click_through/button_watch.hpp"
#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/xinput.hpp"

namespace pelko::click_through {
namespace {

class X11ButtonWatch final : public ButtonWatch {
 public:
  bool start() override {
    display_ = platform::x11::thread_display();
    if (display_ == nullptr || !waiting_.can_wake()) return false;
    // Raw events come whoever has grabbed the pointer.
    const auto opcode = platform::x11::xinput_raw_events_opcode(display_);
    if (!opcode) return false;
    xi_opcode_ = *opcode;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_RawButtonPress);
    XISetMask(bits.data(), XI_RawButtonRelease);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XSync(display_, False);
    return true;
  }

  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch_buttons) override {
    return waiting_.wait(watch_buttons ? display_ : nullptr, timeout, [this] { return drain(); });
  }

  void wake() override { waiting_.wake(); }

 private:
  // Takes in what the server has sent so far, without waiting for more.
  bool drain() {
    bool changed = false;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      changed = changed || (event.type == GenericEvent && event.xcookie.extension == xi_opcode_);
    }
    return changed;
  }

  platform::x11::ConnectionWait waiting_;
  Display* display_ = nullptr;
  int xi_opcode_ = -1;
};

}  // namespace

std::unique_ptr<ButtonWatch> make_x11_button_watch() {
  return std::make_unique<X11ButtonWatch>();
}

}  // namespace pelko::click_through
