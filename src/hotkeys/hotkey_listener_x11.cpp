// The shortcuts as passive key grabs on the root window. A grab holds for one
// exact modifier state, so each shortcut is grabbed four times: as it is, and
// with Caps Lock, Num Lock or both on.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <array>
#include <vector>

#include "core/thread.hpp"
#include "hotkeys/hotkey_listener.hpp"
#include "hotkeys/hotkey_table.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/error_trap.hpp"

namespace pelko::hotkeys {
namespace {

struct Grabbed {
  KeyCode code;
  unsigned mask;  // X modifier state, lock modifiers left out
  int id;
};

struct ModifierMasks {
  unsigned alt = Mod1Mask;
  unsigned num_lock = Mod2Mask;

  explicit ModifierMasks(Display* display) {
    if (unsigned mask = XkbKeysymToModifiers(display, XK_Alt_L)) alt = mask;
    if (unsigned mask = XkbKeysymToModifiers(display, XK_Num_Lock)) num_lock = mask;
  }
  unsigned of(const Hotkey& hotkey) const {
    return ((hotkey.modifiers & kControl) ? ControlMask : 0) |
           ((hotkey.modifiers & kShift) ? ShiftMask : 0) | ((hotkey.modifiers & kAlt) ? alt : 0);
  }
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
  if (!trap.sync()) return true;
  platform::x11::ErrorTrap release(display);
  for (unsigned variant : masks.lock_variants())
    XUngrabKey(display, code, mask | variant, root);
  (void)release.sync();
  return false;
}

}  // namespace

void hotkey_listener(const framework::AppHandle& app) {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return;
  int opcode = 0;
  int event_base = 0;
  int error_base = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  (void)XkbQueryExtension(display, &opcode, &event_base, &error_base, &major, &minor);
  const ModifierMasks masks(display);

  std::vector<Grabbed> grabbed;
  for (const Hotkey& hotkey : kHotkeys) {
    const KeyCode code = XKeysymToKeycode(display, XK_a + (hotkey.key - 'A'));
    const unsigned mask = masks.of(hotkey);
    if (code != 0 && grab(display, code, mask, masks)) {
      grabbed.push_back({code, mask, hotkey.id});
    } else {
      (void)app.emit(kHotkeyConflictEvent, hotkey.combination);
    }
  }

  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MappingNotify) {
      XRefreshKeyboardMapping(&event.xmapping);
      continue;
    }
    if (event.type != KeyPress) continue;
    const unsigned state = event.xkey.state & masks.significant();
    for (const Grabbed& shortcut : grabbed) {
      if (shortcut.code != event.xkey.keycode || shortcut.mask != state) continue;
      if (auto action = hotkey_action(shortcut.id)) (void)app.emit(kHotkeyTriggeredEvent, *action);
      break;
    }
  }
}

void start_hotkey_listener(framework::AppHandle app) {
  spawn_service_thread([app = std::move(app)] { hotkey_listener(app); });
}

}  // namespace pelko::hotkeys
