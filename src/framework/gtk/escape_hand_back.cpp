// Giving the keyboard back on Escape from a thread of its own.
#include "framework/gtk/escape_hand_back.hpp"

#include <X11/XKBlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <array>
#include <mutex>

#include "core/event_service.hpp"
#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/error_trap.hpp"
#include "platform/x11/xinput.hpp"

namespace pelko::framework::gtk {

// The thread's side: an event service (core/event_service.hpp) over the
// thread's own connection. The owner's calls only change `lender`.
struct EscapeHandBack::Watch {
  explicit Watch(::Window overlay) : overlay(overlay) {}

  // Only keys typed into the overlay come, and only while it has the
  // keyboard: while a view to type in is open. Without a way to wake its
  // wait, the thread could not be stopped until the next such key.
  bool baseline() {
    display = platform::x11::thread_display();
    if (display == nullptr || !waiting.can_wake()) return false;
    const auto opcode = platform::x11::xinput_raw_events_opcode(display);
    if (!opcode) return false;
    xi_opcode = *opcode;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_KeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    platform::x11::ErrorTrap trap(display);
    XISelectEvents(display, overlay, &mask, 1);
    return !trap.sync();
  }

  void step() {
    waiting.wait(display, std::nullopt, [this] { return drain(); });
  }

  void wake() { waiting.wake(); }

  bool drain() {
    while (XEventsQueued(display, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
      } else if (event.type == GenericEvent && event.xcookie.extension == xi_opcode &&
                 event.xcookie.evtype == XI_KeyPress && XGetEventData(display, &event.xcookie)) {
        const auto* press = static_cast<const XIDeviceEvent*>(event.xcookie.data);
        if (press->event == overlay && is_escape(press->detail)) hand_back(press->time);
        XFreeEventData(display, &event.xcookie);
      }
    }
    return false;
  }

  bool is_escape(int keycode) const {
    return keycode > 0 && keycode < 256 &&
           XkbKeycodeToKeysym(display, static_cast<KeyCode>(keycode), 0, 0) == XK_Escape;
  }

  // Noted before the request: a press the main thread reads meanwhile is
  // already seen as older. The lender may have gone; then the main thread,
  // reading the same Escape, gives the focus to whoever it finds instead.
  void hand_back(Time time) {
    ::Window to = None;
    {
      std::lock_guard lock(mutex);
      to = lender;
    }
    if (to == None) return;
    handed_back_at.store(static_cast<std::uint32_t>(time));
    platform::x11::ErrorTrap trap(display);
    XSetInputFocus(display, to, RevertToPointerRoot, time);
    if (trap.sync()) return;
    std::lock_guard lock(mutex);
    if (lender == to) lender = None;
  }

  const ::Window overlay;
  Display* display = nullptr;
  int xi_opcode = -1;
  platform::x11::ConnectionWait waiting;
  std::mutex mutex;
  ::Window lender = None;  // under mutex
  std::atomic<std::uint32_t> handed_back_at{0};
};

EscapeHandBack::EscapeHandBack(unsigned long overlay)
    : watch_(std::make_shared<Watch>(overlay)),
      // Opened here rather than on the thread: a thread that opens its
      // connection while the toolkit holds a server grab stalls both (see
      // platform/x11/display.hpp).
      thread_([watch = watch_, display = platform::x11::open_display()](std::stop_token stop) {
        platform::x11::adopt_thread_display(display);
        run_event_service(*watch, stop);
      }) {}

EscapeHandBack::~EscapeHandBack() = default;

void EscapeHandBack::arm(unsigned long to) {
  std::lock_guard lock(watch_->mutex);
  watch_->lender = to;
}

void EscapeHandBack::disarm() {
  arm(None);
}

std::uint32_t EscapeHandBack::handed_back_at() const {
  return watch_->handed_back_at.load();
}

}  // namespace pelko::framework::gtk
