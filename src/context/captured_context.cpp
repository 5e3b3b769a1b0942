// Capturing a screen rectangle and recognising its text, for the page.
#include "context/captured_context.hpp"

#include "context/screen_capture.hpp"
#include "context/text_recognition.hpp"
#include "core/bmp_data_url.hpp"
#include "core/text.hpp"

namespace pelko::context {

Expected<CapturedContext> capture_region_and_ocr(std::int32_t x, std::int32_t y, std::int32_t width,
                                                 std::int32_t height,
                                                 const ActiveWindowSource& active_window) {
  CapturedContext context{.window = active_window()};
  if (context.window.is_blocked) return context;

  auto pixels = capture_screen_region(x, y, width, height);
  if (!pixels) return fail(pixels.error());
  context.screenshot =
      bmp_data_url(*pixels, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (auto text = perform_ocr_on_pixels(*pixels, width, height)) {
    const auto trimmed = trim_unicode(*text);
    if (!trimmed.empty()) context.text = std::string(trimmed);
  }
  return context;
}

}  // namespace pelko::context
