#pragma once
// A desktop whose pointer and work area the test sets, counting the queries.
#include <optional>

#include "platform/x11/desktop.hpp"

namespace pelko::testing {

class FakeDesktop : public platform::x11::Desktop {
 public:
  std::optional<platform::x11::PointerState> pointer() override {
    ++pointer_queries;
    return pointer_state;
  }
  std::optional<platform::x11::Rect> work_area_near(int x, int y) override {
    asked_x = x;
    asked_y = y;
    return work_area;
  }

  std::optional<platform::x11::PointerState> pointer_state = platform::x11::PointerState{};
  std::optional<platform::x11::Rect> work_area;
  int pointer_queries = 0;
  int asked_x = -1;
  int asked_y = -1;
};

}  // namespace pelko::testing
