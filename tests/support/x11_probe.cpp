// A test's own X connection to the real server: windows, properties, pixels.
#include "support/x11_probe.hpp"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>

#include <functional>
#include <thread>

#include "platform/x11/display.hpp"
#include "platform/x11/property.hpp"

namespace pelko::testing {

// Windows come and go while a test looks at them; their errors are expected,
// and the program's handler records them without ending the test.
X11Probe::X11Probe(const char* display_name) {
  // Xlib's error handler is global to the process and the default one exits, so it is replaced
  // before this connection can make a request.
  platform::x11::install_error_handlers();
  display_ = XOpenDisplay(display_name);
}

X11Probe::~X11Probe() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<::Window> X11Probe::wait_for_window(const std::string& name,
                                                  std::chrono::milliseconds timeout) {
  // Viewable means that the window and all its ancestors are mapped.
  return wait_for_named(name, true, timeout);
}

std::optional<::Window> X11Probe::wait_for_any_window(const std::string& name,
                                                      std::chrono::milliseconds timeout) {
  // Also accepts windows that exist but are not mapped.
  return wait_for_named(name, false, timeout);
}

::Window X11Probe::top_level(::Window window) {
  const ::Window root = DefaultRootWindow(display_);
  // Climbs until the parent is the root. For a client inside a window manager's frame the result
  // is the frame; for an unframed window it is the window itself.
  while (true) {
    ::Window root_return, parent;
    ::Window* children = nullptr;
    unsigned count = 0;
    // When the query fails, for instance because the window has gone, the last window reached is
    // the answer.
    if (!XQueryTree(display_, window, &root_return, &parent, &children, &count)) return window;
    // The list is not needed, but Xlib allocates it with each query.
    if (children != nullptr) XFree(children);
    // The root itself has no parent, so passing it in returns it unchanged.
    if (parent == root || parent == None) return window;
    window = parent;
  }
}

// The UTF-8 name where there is one (WM_NAME holds other texts in another
// encoding), else WM_NAME.
std::string X11Probe::window_name(::Window window) {
  const auto utf8_name =
      platform::x11::Property::read(display_, window, XInternAtom(display_, "_NET_WM_NAME", False),
                                    {.type = XInternAtom(display_, "UTF8_STRING", False)});
  // An empty UTF-8 name falls through to WM_NAME as well.
  if (utf8_name && !utf8_name->empty()) return std::string(utf8_name->bytes());
  char* name = nullptr;
  if (!XFetchName(display_, window, &name) || name == nullptr) return {};
  std::string text = name;
  XFree(name);
  return text;
}

::Window X11Probe::selection_owner(const std::string& selection) {
  // None when nobody owns the selection.
  return XGetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False));
}

std::optional<::Window> X11Probe::wait_for_named(const std::string& name, bool viewable,
                                                 std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A std::function, since the lambda has to call itself. The search goes depth first and tests a
  // window before its descendants.
  std::function<std::optional<::Window>(::Window)> search =
      [&](::Window parent) -> std::optional<::Window> {
    ::Window root_return, parent_return;
    ::Window* children = nullptr;
    unsigned count = 0;
    // A window destroyed since its parent was listed ends only this branch.
    if (!XQueryTree(display_, parent, &root_return, &parent_return, &children, &count)) return {};
    std::optional<::Window> found;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes attrs;
      // The window may vanish between the two requests, so the attributes count only if the call
      // succeeds; otherwise map_state would be read uninitialised.
      if (window_name(children[i]) == name && XGetWindowAttributes(display_, children[i], &attrs) &&
          (!viewable || attrs.map_state == IsViewable)) {
        found = children[i];
      }
      // Window managers put clients inside frames, so looking at the root's direct children alone
      // would miss them.
      if (!found) found = search(children[i]);
    }
    if (children != nullptr) XFree(children);
    return found;
  };
  // The deadline is checked before each search, so a zero timeout searches nothing, and a search
  // under way is not cut short.
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto window = search(DefaultRootWindow(display_))) return window;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

std::vector<std::string> X11Probe::atom_list(::Window window, const std::string& property) {
  std::vector<std::string> out;
  const auto value = platform::x11::Property::read(
      display_, window, XInternAtom(display_, property.c_str(), False), {.type = XA_ATOM});
  // A property that could not be read gives an empty list.
  for (std::uint32_t atom : value ? value->items32() : std::vector<std::uint32_t>{}) {
    char* atom_name = XGetAtomName(display_, atom);
    // An atom without a name becomes an empty string, so that the positions still match the
    // property.
    out.emplace_back(atom_name != nullptr ? atom_name : "");
    if (atom_name != nullptr) XFree(atom_name);
  }
  return out;
}

std::vector<long> X11Probe::cardinals(::Window window, const std::string& property) {
  const auto value = platform::x11::Property::read(display_, window,
                                                   XInternAtom(display_, property.c_str(), False));
  std::vector<long> out;
  // Items are read as unsigned 32-bit values: where long has 64 bits, a stored -1 comes back as
  // 4294967295.
  for (std::uint32_t item : value ? value->items32() : std::vector<std::uint32_t>{})
    out.push_back(item);
  return out;
}

void X11Probe::set_root_property(const std::string& name, const std::string& type, int format,
                                 const std::vector<long>& items) {
  const Atom property = XInternAtom(display_, name.c_str(), False);
  std::vector<unsigned char> bytes;
  for (long item : items) {
    // Format 8 and 16 take chars and shorts, format 32 takes longs.
    if (format == 8) bytes.push_back(static_cast<unsigned char>(item));
    if (format == 16) {
      // Only the low 16 bits survive the cast: 70000 is stored as 4464.
      const short value = static_cast<short>(item);
      bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&value),
                   reinterpret_cast<const unsigned char*>(&value) + sizeof value);
    }
    // Xlib expects format 32 data as an array of long even where long has 64 bits, and sends the
    // low 32 bits of each. Packing four-byte values here would make it read past the data.
    if (format == 32) {
      bytes.insert(bytes.end(), reinterpret_cast<const unsigned char*>(&item),
                   reinterpret_cast<const unsigned char*>(&item) + sizeof item);
    }
  }
  // The length counts items, not bytes: two format 32 items are 16 bytes where long has 64 bits,
  // but the count is 2.
  XChangeProperty(display_, DefaultRootWindow(display_), property,
                  XInternAtom(display_, type.c_str(), False), format, PropModeReplace, bytes.data(),
                  static_cast<int>(items.size()));
  // Waits until the server has handled the change, so other clients can see it once this returns.
  XSync(display_, False);
}

void X11Probe::delete_root_property(const std::string& name) {
  XDeleteProperty(display_, DefaultRootWindow(display_),
                  XInternAtom(display_, name.c_str(), False));
  XSync(display_, False);
}

XWindowAttributes X11Probe::attributes(::Window window) {
  // Zeroed first, so a window that has gone yields size 0 and map_state IsUnmapped rather than
  // leftover memory.
  XWindowAttributes attrs{};
  XGetWindowAttributes(display_, window, &attrs);
  return attrs;
}

std::pair<int, int> X11Probe::position(::Window window) {
  int x = 0, y = 0;
  ::Window child;
  // Translates the window's own origin into root coordinates. The x and y in its attributes are
  // relative to its parent, which may be a frame.
  XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
  return {x, y};
}

::Window X11Probe::create_backdrop(unsigned long rgb) {
  const int screen = DefaultScreen(display_);
  XColor color{};
  // X colour channels have 16 bits; multiplying by 257 repeats the byte, so 0xFF becomes 0xFFFF
  // and 0x80 becomes 0x8080.
  color.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 257);
  color.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 257);
  color.blue = static_cast<unsigned short>((rgb & 0xFF) * 257);
  // Fills in color.pixel, the value the window background needs.
  XAllocColor(display_, DefaultColormap(display_, screen), &color);
  XSetWindowAttributes attrs{};
  attrs.background_pixel = color.pixel;
  attrs.override_redirect = True;  // no frame, no placement by the window manager
  ::Window window =
      XCreateWindow(display_, DefaultRootWindow(display_), 0, 0, DisplayWidth(display_, screen),
                    DisplayHeight(display_, screen), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWOverrideRedirect, &attrs);
  XMapWindow(display_, window);
  // Put below its siblings, so that windows already on the screen stay visible in front of it.
  XLowerWindow(display_, window);
  XSync(display_, False);
  return window;
}

void X11Probe::move_pointer(int x, int y) {
  // The server treats this as real pointer input, so it goes to whatever lies under the pointer.
  XTestFakeMotionEvent(display_, DefaultScreen(display_), x, y, CurrentTime);
  XSync(display_, False);
}

void X11Probe::click_at(int x, int y) {
  // Button events carry no position and act where the pointer is, so the move has to come first.
  move_pointer(x, y);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XSync(display_, False);
}

std::vector<XRectangle> X11Probe::input_shape(::Window window) {
  int count = 0;
  int ordering = 0;
  // The rectangles are relative to the window. One without an input shape of its own reports its
  // bounding region, not an empty list.
  XRectangle* rects = XShapeGetRectangles(display_, window, ShapeInput, &count, &ordering);
  // An empty shape may come back as a null pointer, which then gives an empty range.
  std::vector<XRectangle> out(rects, rects + (rects == nullptr ? 0 : count));
  if (rects != nullptr) XFree(rects);
  return out;
}

bool same_pixels(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b) {
  // Merging the rectangles into a region removes differences of order, overlap and splitting: one
  // 10x10 rectangle equals two 10x5 halves stacked on each other.
  auto region_of = [](const std::vector<XRectangle>& rects) {
    Region region = XCreateRegion();
    for (auto rect : rects)
      XUnionRectWithRegion(&rect, region, region);
    return region;
  };
  Region first = region_of(a);
  Region second = region_of(b);
  const bool same = XEqualRegion(first, second) != False;
  XDestroyRegion(first);
  XDestroyRegion(second);
  return same;
}

void X11Probe::hold_left_button(bool down) {
  // The button stays down until a call with false, so move_pointer calls in between make a drag.
  XTestFakeButtonEvent(display_, 1, down ? True : False, CurrentTime);
  XSync(display_, False);
}

::Window X11Probe::create_bottom_dock(int height) {
  const int screen = DefaultScreen(display_);
  const int width = DisplayWidth(display_, screen);
  const int screen_height = DisplayHeight(display_, screen);
  ::Window dock = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0,
                                      screen_height - height, width, height, 0, 0, 0);
  Atom type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False);
  Atom dock_type = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display_, dock, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&dock_type), 1);
  // The order is left, right, top, bottom, then a start and end for each edge. On a screen 1920
  // wide with height 40, the fourth value is 40 and the last pair is 0 to 1919, the end being
  // inclusive.
  long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(display_, dock, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False),
                  XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
  // The older property takes just the first four values, without the ranges.
  XChangeProperty(display_, dock, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
  // Mapped only after the type and struts are set, since a window manager reads them when it
  // starts managing the window.
  XMapWindow(display_, dock);
  XSync(display_, False);
  return dock;
}

unsigned long X11Probe::root_pixel(int x, int y) {
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, 1, 1, AllPlanes, ZPixmap);
  // Cannot be mistaken for a colour, because real results are masked to 24 bits below.
  if (image == nullptr) return 0xFFFFFFFF;
  const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
  XDestroyImage(image);
  return pixel;
}

// Asks as a window manager's close button does: the program receives a message and decides itself
// whether to close.
void X11Probe::request_close(::Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  // Sends the message without waiting, so the window may well still exist when this returns.
  XFlush(display_);
}

}  // namespace pelko::testing
