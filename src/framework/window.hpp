#pragma once
// A top-level window of the application as the program sees it. Every call may
// come from any thread: queries are answered on the main thread while the
// caller waits, changes are handed to the main thread without waiting.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/expected.hpp"

namespace pelko::framework {

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const PhysicalPosition&) const = default;
};

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalSize&) const = default;
};

// Whole physical pixels, relative to a window's top-left corner.
struct PhysicalRect {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PhysicalRect&) const = default;
};

// What a poller needs to place the pointer in the window, in one read.
struct WindowGeometry {
  bool visible = false;
  PhysicalPosition position;         // outer position
  std::optional<PhysicalSize> size;  // outer size; none when it cannot be read
  double scale_factor = 1.0;
  bool operator==(const WindowGeometry&) const = default;
};

struct Monitor {
  std::optional<std::string> name;
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1.0;
};

// How the keyboard that set_focus takes goes back: on release_focus only, or
// also as the Escape key is pressed in the window (for a page that closes what
// it types in on Escape: the keys typed right after it then reach the window
// that had the keyboard, however long the page takes to close).
enum class FocusEnd { Release, ReleaseOrEscape };

class Window {
 public:
  virtual ~Window() = default;

  virtual const std::string& label() const = 0;

  virtual Expected<void> show() = 0;
  virtual Expected<void> hide() = 0;
  virtual Expected<bool> is_visible() = 0;
  virtual Expected<void> set_focus(FocusEnd end) = 0;
  // Gives the keyboard back to the window that had it before set_focus took
  // it; nothing when the window does not hold it any more.
  virtual Expected<void> release_focus() = 0;

  virtual Expected<PhysicalPosition> outer_position() = 0;
  virtual Expected<PhysicalSize> outer_size() = 0;
  virtual Expected<double> scale_factor() = 0;

  // Visibility, outer position, outer size and scale together. A window that
  // keeps them current from its own signals answers without waiting for the
  // main thread; this default asks the queries one by one and stops at the
  // first failure (or when hidden), except for the size.
  virtual Expected<WindowGeometry> geometry() {
    auto visible = is_visible();
    if (!visible) return fail(visible.error());
    if (!*visible) return WindowGeometry{};
    auto position = outer_position();
    if (!position) return fail(position.error());
    auto scale = scale_factor();
    if (!scale) return fail(scale.error());
    auto size = outer_size();
    return WindowGeometry{true, *position, size ? std::optional(*size) : std::nullopt, *scale};
  }

  // One listener, called on the main thread once geometry() has come to
  // answer something new; a window that keeps no copy of its geometry never
  // calls it.
  virtual void on_geometry_change(std::function<void()> listener) { (void)listener; }

  virtual Expected<void> set_position(PhysicalPosition position) = 0;
  virtual Expected<void> set_size(PhysicalSize size) = 0;
  virtual Expected<void> set_always_on_top(bool on_top) = 0;
  // true: every click passes through to the windows beneath; false: the
  // whole window takes the mouse.
  virtual Expected<void> set_ignore_cursor_events(bool ignore) = 0;
  // The window takes the mouse only over these pixels (their union) and lets
  // every other click through to the windows beneath; the last call of this
  // or set_ignore_cursor_events wins.
  virtual Expected<void> set_input_region(std::vector<PhysicalRect> region) = 0;

  virtual Expected<std::optional<Monitor>> current_monitor() = 0;
  virtual Expected<std::optional<Monitor>> primary_monitor() = 0;
  virtual Expected<std::vector<Monitor>> available_monitors() = 0;
};

}  // namespace pelko::framework
