#pragma once
// What the user sees, as data: the focused window, a picture of a screen
// rectangle and the text recognised in it; and the text selected right now.
#include <cstdint>
#include <optional>
#include <string>

#include "context/active_window.hpp"
#include "core/expected.hpp"

namespace pelko::context {

struct CapturedContext {
  ActiveWindowInfo window;
  std::optional<std::string> text;        // trimmed; none when blocked or nothing was recognised
  std::optional<std::string> screenshot;  // BMP data URL; none only when blocked
};

// While the focused window belongs to a blocked program nothing is captured
// and the rectangle is not even looked at. Otherwise the rectangle's picture,
// and its text unless recognition fails or finds only white space; fails only
// with capture_screen_region's error.
Expected<CapturedContext> capture_region_and_ocr(
    std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
    const ActiveWindowSource& active_window = get_active_window_info);

// The text selected in any program: the PRIMARY selection, which X keeps
// without a copy command, so the clipboard stays as it is. Empty when nothing
// is selected, when the owner does not answer within a second or marks the
// text as secret. It waits for the owner: call it off the main thread, whose
// own page may be the owner.
std::string capture_selected_text();

}  // namespace pelko::context
