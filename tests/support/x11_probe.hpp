#pragma once
// Looking at the real X server from tests: windows by name, properties, pixels.
#include <X11/Xlib.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace pelko::testing {

class X11Probe {
 public:
  // Opens display_name, or $DISPLAY for none; ok() tells whether it worked.
  explicit X11Probe(const char* display_name = nullptr);
  ~X11Probe();
  X11Probe(const X11Probe&) = delete;
  X11Probe& operator=(const X11Probe&) = delete;

  bool ok() const { return display_ != nullptr; }
  Display* display() const { return display_; }

  // The first viewable window whose name (_NET_WM_NAME, else WM_NAME) is
  // exactly name, waiting up to timeout for it.
  std::optional<::Window> wait_for_window(const std::string& name,
                                          std::chrono::milliseconds timeout);
  // The same for a window in any state, mapped or not.
  std::optional<::Window> wait_for_any_window(const std::string& name,
                                              std::chrono::milliseconds timeout);
  // The root's child that holds the window (the window itself when it is one).
  ::Window top_level(::Window window);
  // The window that owns the selection, None for none.
  ::Window selection_owner(const std::string& selection);
  std::vector<std::string> atom_list(::Window window, const std::string& property);
  std::vector<long> cardinals(::Window window, const std::string& property);
  // Sets a property of the root window to items of the given type and format
  // (8, 16 or 32), as any client may.
  void set_root_property(const std::string& name, const std::string& type, int format,
                         const std::vector<long>& items);
  void delete_root_property(const std::string& name);
  XWindowAttributes attributes(::Window window);
  // Root-relative position of the window's top-left corner.
  std::pair<int, int> position(::Window window);
  // Maps a full-screen window of one colour (0xRRGGBB) below everything
  // else, so see-through areas of other windows show that colour.
  ::Window create_backdrop(unsigned long rgb);
  // Asks the window to close, as a window manager's close button does.
  void request_close(::Window window);
  // Moves the pointer and clicks the left button through XTest.
  void click_at(int x, int y);
  void move_pointer(int x, int y);
  // Presses (true) or lets go of the left button through XTest.
  void hold_left_button(bool down);
  // A dock along the bottom edge that reserves height pixels (a taskbar).
  ::Window create_bottom_dock(int height);
  // 0xRRGGBB of a pixel of the screen as the compositor shows it.
  unsigned long root_pixel(int x, int y);
  // The window's input region as the X server holds it, relative to the
  // window: rectangles of its own choosing (see same_pixels).
  std::vector<XRectangle> input_shape(::Window window);

 private:
  std::string window_name(::Window window);
  std::optional<::Window> wait_for_named(const std::string& name, bool viewable,
                                         std::chrono::milliseconds timeout);

  Display* display_ = nullptr;
};

// Whether two lists of rectangles cover the same pixels.
bool same_pixels(const std::vector<XRectangle>& a, const std::vector<XRectangle>& b);

}  // namespace pelko::testing
