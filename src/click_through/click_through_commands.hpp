#pragma once
// The rows of the click-through commands over the page's rectangles that take
// the mouse: set_hit_regions.
#include <span>

#include "click_through/hit_rect.hpp"
#include "commands/command_row.hpp"

namespace pelko::click_through {

std::span<const commands::CommandRow<HitRegions>> click_through_command_rows();

}  // namespace pelko::click_through
