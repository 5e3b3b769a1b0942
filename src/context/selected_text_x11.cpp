// The text selected in another program, read from the X PRIMARY selection.
#include "context/captured_context.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"

namespace pelko::context {

std::string capture_selected_text() {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return {};
  platform::x11::ClipboardReader primary(display, {.selection = "PRIMARY"});
  auto selected = primary.read();
  return selected ? selected->text : std::string();
}

}  // namespace pelko::context
