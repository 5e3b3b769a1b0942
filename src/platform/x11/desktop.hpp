#pragma once
// What the program reads of the desktop outside its own window: the pointer and
// the monitors' work areas. Any thread may use it; each thread gets its own
// X connection.
#include <memory>
#include <optional>

#include "platform/x11/geometry.hpp"

namespace pelko::platform::x11 {

class Desktop {
 public:
  virtual ~Desktop() = default;
  // Screen pixels and the left button; none when the pointer cannot be read.
  virtual std::optional<platform::x11::PointerState> pointer() = 0;
  // The work area (physical pixels) of the monitor nearest the point; none
  // when no monitor is known.
  virtual std::optional<platform::x11::Rect> work_area_near(int x, int y) = 0;
};

std::shared_ptr<Desktop> make_x11_desktop();

}  // namespace pelko::platform::x11
