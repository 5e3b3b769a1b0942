#pragma once
// A window whose top edge the pet can walk on, as the page receives it.
#include <cstdint>
#include <string>

#include "core/json.hpp"

namespace pelko::window_walker {

struct WalkableWindow {
  std::uint64_t hwnd = 0;    // the X window id; the same window keeps it across lists
  std::string title;         // at most 511 UTF-16 units
  std::string process_name;  // the owner's executable name, as the system spells it
  // The visible frame in screen pixels (may be negative on a secondary monitor).
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;

  bool operator==(const WalkableWindow&) const = default;
};

void to_json(Json& json, const WalkableWindow& window);

}  // namespace pelko::window_walker
