// Escape giving the keyboard back from a thread of its own, on a real X
// server, while the thread that asked for it runs no event loop: only an
// Escape the overlay itself receives counts, not another key and not one a
// popup holding the keyboard takes, and the keyboard goes back at its time.
#include <gtest/gtest.h>

#include <X11/extensions/XInput2.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <array>
#include <optional>

#include "framework/gtk/escape_hand_back.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::framework::gtk {
namespace {

::Window unmanaged_window(Display* display, int x) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const ::Window window =
      XCreateWindow(display, DefaultRootWindow(display), x, 0, 100, 100, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  XMapWindow(display, window);
  return window;
}

::Window focus_of(Display* display) {
  ::Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus;
}

void press(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
}

// The key presses a window receives, as any client may hear them: their times.
class KeyTimes {
 public:
  KeyTimes(Display* display, ::Window window) : display_(display) {
    int event = 0;
    int error = 0;
    XQueryExtension(display, "XInputExtension", &opcode_, &event, &error);
    int major = 2;
    int minor = 2;
    XIQueryVersion(display, &major, &minor);
    std::array<unsigned char, XIMaskLen(XI_LASTEVENT)> bits{};
    XISetMask(bits.data(), XI_KeyPress);
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(bits.size()), bits.data()};
    XISelectEvents(display, window, &mask, 1);
    XSync(display, False);
  }

  // The time of the next key press, waiting for it.
  std::optional<Time> next() {
    std::optional<Time> time;
    testing::wait_until([&] {
      while (!time && XPending(display_) > 0) {
        XEvent event;
        XNextEvent(display_, &event);
        if (event.type != GenericEvent || event.xcookie.extension != opcode_ ||
            !XGetEventData(display_, &event.xcookie))
          continue;
        if (event.xcookie.evtype == XI_KeyPress)
          time = static_cast<const XIDeviceEvent*>(event.xcookie.data)->time;
        XFreeEventData(display_, &event.xcookie);
      }
      return time.has_value();
    });
    return time;
  }

 private:
  Display* display_;
  int opcode_ = -1;
};

TEST(EscapeHandBackTest, AnEscapeTheOverlayReceivesGivesTheKeyboardBackAtItsTime) {
  testing::X11Probe x;
  ASSERT_TRUE(x.ok()) << "needs the desktop sandbox";
  Display* display = x.display();
  const ::Window lender = unmanaged_window(display, 0);
  const ::Window overlay = unmanaged_window(display, 200);
  const ::Window popup = unmanaged_window(display, 400);
  KeyTimes keys(display, overlay);
  auto take_keyboard = [&] {
    XSetInputFocus(display, overlay, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
  };

  EscapeHandBack hand_back(overlay);
  // The thread hears the overlay once it has started: until then an Escape
  // passes it by, and is pressed again.
  take_keyboard();
  hand_back.arm(lender);
  ASSERT_TRUE(testing::wait_until([&] {
    press(display, XK_Escape);
    (void)keys.next();
    return testing::wait_until([&] { return focus_of(display) == lender; },
                               std::chrono::milliseconds(200));
  })) << "the keyboard back with the lender";

  take_keyboard();
  hand_back.arm(lender);
  press(display, XK_a);
  const auto other_key = keys.next();
  // A popup holding the keyboard gets its Escape alone.
  testing::X11Probe popup_client;
  ASSERT_EQ(XGrabKeyboard(popup_client.display(), popup, False, GrabModeAsync, GrabModeAsync,
                          CurrentTime),
            GrabSuccess);
  XSync(popup_client.display(), False);
  press(display, XK_Escape);
  XUngrabKeyboard(popup_client.display(), CurrentTime);
  XSync(popup_client.display(), False);
  press(display, XK_Escape);
  const auto escape = keys.next();
  ASSERT_TRUE(other_key && escape);
  EXPECT_TRUE(testing::wait_until([&] { return focus_of(display) == lender; }));
  EXPECT_EQ(hand_back.handed_back_at(), static_cast<std::uint32_t>(*escape))
      << "given back for the Escape after the popup's, not for another key";
}

}  // namespace
}  // namespace pelko::framework::gtk
