// Base64 in one pass over the bytes, each way.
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

namespace {

// The value of one Base64 digit, or -1.
int digit_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

Expected<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
  if (text.size() % 4 != 0) return fail("base64 length is not a multiple of 4");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool last = at + 4 == text.size();
    const std::size_t digits = last ? 4 - padding : 4;
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int value = i < digits ? digit_value(text[at + i]) : 0;
      if (value < 0) return fail("invalid base64 character at " + std::to_string(at + i));
      group = group << 6 | static_cast<std::uint32_t>(value);
    }
    bytes.push_back(static_cast<std::uint8_t>(group >> 16));
    if (digits > 2) bytes.push_back(static_cast<std::uint8_t>(group >> 8));
    if (digits > 3) bytes.push_back(static_cast<std::uint8_t>(group));
  }
  return bytes;
}

}  // namespace pelko
