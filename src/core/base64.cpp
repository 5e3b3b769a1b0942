// Base64 encoding in one pass over the bytes.
#include "core/base64.hpp"

#include <glib.h>

namespace pelko {

void append_base64(std::string& out, std::span<const std::uint8_t> bytes) {
  const std::size_t start = out.size();
  // g_base64_encode_step needs up to (n / 3 + 1) * 4 + 4 bytes with line breaks
  // off; the close step writes at most 5 more.
  out.resize(start + (bytes.size() / 3 + 1) * 4 + 9);
  gint state = 0;
  gint save = 0;
  char* cursor = out.data() + start;
  gsize written = g_base64_encode_step(bytes.data(), bytes.size(), FALSE, cursor, &state, &save);
  written += g_base64_encode_close(FALSE, cursor + written, &state, &save);
  out.resize(start + written);
}

}  // namespace pelko
