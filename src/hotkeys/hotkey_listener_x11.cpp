// The shortcuts as passive key grabs on the root window. A grab holds for one
// exact modifier state, so each shortcut is grabbed four times: as it is, and
// with Caps Lock, Num Lock or both on.
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cstdint>

#include "core/event_service.hpp"
#include "hotkeys/hotkey_listener.hpp"
#include "hotkeys/hotkey_table.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/error_trap.hpp"

namespace pelko::hotkeys {
namespace {

// Claims the shortcuts and turns matching key presses into events for the app. baseline has to run
// first, on the thread that later calls step: it gets that thread's display, learns which modifier
// bits Alt and Num Lock use, and fills the list of grabbed shortcuts. step waits for input and
// looks up each press in that list. wake only writes to an event descriptor, so another thread can
// end the wait without touching the X connection.
struct ModifierMasks {
  unsigned alt = Mod1Mask;
  unsigned num_lock = Mod2Mask;

  explicit ModifierMasks(Display* display) {
    // The keyboard map decides which bit a modifier key sets; an answer of 0 means none is bound,
    // and the usual default stays.
    if (unsigned mask = XkbKeysymToModifiers(display, XK_Alt_L)) alt = mask;
    if (unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock)) num_lock = mask;
  }
  unsigned of(const Hotkey& hotkey) const {
    return ((hotkey.modifiers & kControl) ? ControlMask : 0) |
           ((hotkey.modifiers & kShift) ? ShiftMask : 0) | ((hotkey.modifiers & kAlt) ? alt : 0);
  }
  // Lock bits are left out so that step sees the same state for all four grabbed variants.
  unsigned significant() const { return ControlMask | ShiftMask | alt; }
  std::array<unsigned, 4> lock_variants() const {
    return {0u, LockMask, num_lock, LockMask | num_lock};
  }
};

// Grabs every variant; a variant another client holds fails the whole
// shortcut, and the variants already taken are given back.
bool grab(Display* display, KeyCode code, unsigned mask, const ModifierMasks& masks) {
  const ::Window root = DefaultRootWindow(display);
  platform::x11::ErrorTrap trap(display);
  for (unsigned variant : masks.lock_variants())
    XGrabKey(display, code, mask | variant, root, False, GrabModeAsync, GrabModeAsync);
  // Xlib only queues the grab requests, so a refusal shows up no earlier than this round trip to
  // the server.
  if (!trap.sync()) return true;
  platform::x11::ErrorTrap release(display);
  // Releasing a variant that was refused does no harm, since ungrabbing affects only this client's
  // own grabs.
  for (unsigned variant : masks.lock_variants())
    XUngrabKey(display, code, mask | variant, root);
  (void)release.sync();
  return false;
}

}  // namespace

HotkeyListener::HotkeyListener(framework::AppHandle app)
    : app_(std::move(app)), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The grabs go with the thread's connection, when the thread ends.
HotkeyListener::~HotkeyListener() {
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

bool HotkeyListener::baseline() {
  display_ = platform::x11::thread_display();
  if (display_ == nullptr) return false;
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  (void)XkbQueryExtension(display_, &opcode, &event_base, &error_base, &major, &minor);
  const ModifierMasks masks(display_);
  significant_mask_ = masks.significant();

  for (const Hotkey& hotkey : kHotkeys) {
    // The letters' key symbols are consecutive: 'M' - 'A' is 12, and XK_a + 12 is XK_m.
    const KeyCode code = XKeysymToKeycode(display_, XK_a + (hotkey.key - 'A'));
    const unsigned mask = masks.of(hotkey);
    // Code 0 means no key on the layout gives this letter; such a shortcut is announced like one
    // held by another program.
    if (code != 0 && grab(display_, code, mask, masks)) {
      grabbed_.push_back({code, mask, hotkey.id});
    } else {
      (void)app_.emit(kHotkeyConflictEvent, hotkey.combination);
    }
  }
  return true;
}

void HotkeyListener::step() {
  // Xlib may already have read events into its own queue. The socket then has nothing left to
  // report, and polling it would sleep while presses wait.
  if (XPending(display_) == 0) {
    pollfd waits[] = {{ConnectionNumber(display_), POLLIN, 0}, {wake_fd_, POLLIN, 0}};
    (void)::poll(waits, 2, -1);
  }
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      continue;
    }
    if (event.type != KeyPress) continue;
    // With Num Lock on, Ctrl+Alt+M arrives with an extra bit; masking removes it, so the state
    // equals the stored mask.
    const unsigned state = event.xkey.state & significant_mask_;
    for (const Grabbed& shortcut : grabbed_) {
      if (shortcut.code != event.xkey.keycode || shortcut.mask != state) continue;
      if (auto action = hotkey_action(shortcut.id)) (void)app_.emit(kHotkeyTriggeredEvent, *action);
      break;
    }
  }
}

void HotkeyListener::wake() {
  // An eventfd accepts only writes of a full 8-byte integer.
  const std::uint64_t one = 1;
  (void)!::write(wake_fd_, &one, sizeof one);
}

ServiceThread start_hotkey_listener(framework::AppHandle app) {
  return start_event_service(std::make_unique<HotkeyListener>(std::move(app)));
}

}  // namespace pelko::hotkeys
