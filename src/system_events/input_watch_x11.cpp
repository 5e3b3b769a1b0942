// Lock keys and typing from the X server, read from this thread's own event
// queue: after the start, a check makes no round trip to the server.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

#include <array>
#include <bitset>

#include "platform/x11/connection_wait.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/xinput.hpp"
#include "system_events/input_watch.hpp"

namespace pelko::system_events {
namespace {

// Where Space, Return, 0-9 and A-Z sit on a standard keyboard (evdev
// keycodes, as every current X server numbers them). Counted whatever the
// layout puts there, so typing in a layout without Latin letters counts too.
constexpr std::array<int, 38> kTypingKeyPositions = {
    65, 36,                                  // Space, Return
    10, 11, 12, 13, 14, 15, 16, 17, 18, 19,  // 1..9, 0
    24, 25, 26, 27, 28, 29, 30, 31, 32, 33,  // Q..P
    38, 39, 40, 41, 42, 43, 44, 45, 46,      // A..L
    52, 53, 54, 55, 56, 57, 58,              // Z..M
};

class X11InputWatch final : public InputWatch {
 public:
  LockKeys lock_keys() override {
    if (!open()) return {};
    drain();
    return {(indicators_ & caps_bit_) != 0, (indicators_ & num_bit_) != 0};
  }

  void watch_typing(bool on) override {
    if (!open() || xi_opcode_ < 0 || on == typing_watched_) return;
    typing_watched_ = on;
    typing_hit_ = false;
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    if (on) XISetMask(bits.data(), XI_RawKeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display_, DefaultRootWindow(display_), &mask, 1);
    XFlush(display_);
  }

  bool take_typing_hit() override {
    if (!open()) return false;
    drain();
    const bool hit = typing_hit_;
    typing_hit_ = false;
    return hit;
  }

  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    return waiting_.wait(watch && open() ? display_ : nullptr, timeout, [this] { return drain(); });
  }

  void wake() override { waiting_.wake(); }

 private:
  bool open() {
    if (!tried_) {
      tried_ = true;
      display_ = platform::x11::thread_display();
      if (display_ != nullptr) start();
    }
    return display_ != nullptr;
  }

  void start() {
    int opcode = 0;
    int error_base = 0;
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(display_, &opcode, &xkb_event_, &error_base, &major, &minor)) {
      caps_bit_ = indicator_bit("Caps Lock");
      num_bit_ = indicator_bit("Num Lock");
      XkbSelectEventDetails(display_, XkbUseCoreKbd, XkbIndicatorStateNotify, XkbAllIndicatorsMask,
                            XkbAllIndicatorsMask);
      XkbGetIndicatorState(display_, XkbUseCoreKbd, &indicators_);
    } else {
      xkb_event_ = -1;
    }
    // Raw events reach us whoever has grabbed the keyboard.
    xi_opcode_ = platform::x11::xinput_raw_events_opcode(display_).value_or(-1);
    if (xi_opcode_ != -1) find_typing_keys();
  }

  unsigned indicator_bit(const char* name) {
    int index = -1;
    Bool on = False;
    if (!XkbGetNamedIndicator(display_, XInternAtom(display_, name, False), &index, &on, nullptr,
                              nullptr) ||
        index < 0 || index >= 32) {
      return 0;
    }
    return 1u << index;
  }

  void find_typing_keys() {
    typing_keys_.reset();
    for (int code : kTypingKeyPositions)
      typing_keys_.set(code);
    auto add = [this](KeySym sym) {
      if (const KeyCode code = XKeysymToKeycode(display_, sym); code != 0) typing_keys_.set(code);
    };
    add(XK_space);
    add(XK_Return);
    for (KeySym sym = XK_0; sym <= XK_9; ++sym)
      add(sym);
    for (KeySym sym = XK_a; sym <= XK_z; ++sym)
      add(sym);
  }

  // Takes in what the server has sent so far, without waiting for more;
  // answers whether a lock key or a typing hit came with it.
  bool drain() {
    const unsigned locks_before = indicators_ & (caps_bit_ | num_bit_);
    const bool hit_before = typing_hit_;
    while (XEventsQueued(display_, QueuedAfterReading) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == xkb_event_) {
        const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
        if (xkb.any.xkb_type == XkbIndicatorStateNotify) indicators_ = xkb.indicators.state;
      } else if (event.type == GenericEvent && event.xcookie.extension == xi_opcode_ &&
                 event.xcookie.evtype == XI_RawKeyPress) {
        note_key(event.xcookie);
      } else if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        if (xi_opcode_ >= 0) find_typing_keys();
      }
    }
    return (indicators_ & (caps_bit_ | num_bit_)) != locks_before || (typing_hit_ && !hit_before);
  }

  // Only whether the key is a typing key is kept, never which key it was.
  void note_key(XGenericEventCookie& cookie) {
    if (!typing_watched_ || typing_hit_ || !XGetEventData(display_, &cookie)) return;
    const auto* raw = static_cast<const XIRawEvent*>(cookie.data);
    typing_hit_ = raw->detail >= 0 && raw->detail < 256 && typing_keys_.test(raw->detail);
    XFreeEventData(display_, &cookie);
  }

  platform::x11::ConnectionWait waiting_;
  bool tried_ = false;
  Display* display_ = nullptr;
  int xkb_event_ = -1;
  int xi_opcode_ = -1;
  unsigned caps_bit_ = 0;
  unsigned num_bit_ = 0;
  unsigned indicators_ = 0;
  std::bitset<256> typing_keys_;
  bool typing_watched_ = false;
  bool typing_hit_ = false;
};

}  // namespace

std::unique_ptr<InputWatch> make_x11_input_watch() {
  return std::make_unique<X11InputWatch>();
}

}  // namespace pelko::system_events
