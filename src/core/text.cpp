// Text helpers over ICU's root rules: lossy UTF-8, trimming and case folding.
#include "core/text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>

namespace pelko {
namespace {

// Reads one code point at i, advancing i; answers -1 for an invalid sequence
// (i then moves past the maximal invalid subpart, as U+FFFD substitution expects).
UChar32 next_code_point(std::string_view text, int32_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int32_t>(text.size()), c);
  return c;
}

std::string map_case(std::string_view text, bool upper) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (upper) {
    unicode.toUpper(icu::Locale::getRoot());
  } else {
    unicode.toLower(icu::Locale::getRoot());
  }
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

}  // namespace

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  int32_t i = 0;
  const auto size = static_cast<int32_t>(bytes.size());
  while (i < size) {
    const int32_t start = i;
    if (next_code_point(bytes, i) < 0) {
      out += "\xEF\xBF\xBD";
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  int32_t i = 0;
  const auto size = static_cast<int32_t>(bytes.size());
  while (i < size) {
    if (next_code_point(bytes, i) < 0) return false;
  }
  return true;
}

std::string_view trim_unicode(std::string_view text) {
  int32_t begin = 0;
  const auto size = static_cast<int32_t>(text.size());
  while (begin < size) {
    int32_t next = begin;
    UChar32 c = next_code_point(text, next);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = size;
  while (end > begin) {
    int32_t previous = end;
    UChar32 c;
    U8_PREV(reinterpret_cast<const uint8_t*>(text.data()), begin, previous, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = previous;
  }
  return text.substr(begin, end - begin);
}

std::string to_lower_full(std::string_view text) {
  return map_case(text, false);
}
std::string to_upper_full(std::string_view text) {
  return map_case(text, true);
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes) {
  if (text.size() <= max_bytes) return text;
  std::size_t end = max_bytes;
  // Step back over continuation bytes so the cut never splits a character.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end);
}

std::string bounded_text(std::string_view bytes, std::size_t max_chars) {
  // Every character takes at least one byte and at most four: what lies
  // beyond 4 * max_chars bytes is cut anyway.
  if (max_chars < bytes.size() / 4) bytes = bytes.substr(0, 4 * max_chars);
  std::string text = lossy_utf8(bytes);
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (chars++ == max_chars) {
      text.resize(i);
      break;
    }
  }
  return text;
}

std::string_view utf16_prefix(std::string_view text, std::size_t max_units) {
  std::size_t units = 0;
  int32_t i = 0;
  const auto size = static_cast<int32_t>(text.size());
  while (i < size) {
    int32_t next = i;
    const UChar32 c = next_code_point(text, next);
    const std::size_t width = c > 0xFFFF ? 2 : 1;
    if (units + width > max_units) break;
    units += width;
    i = next;
  }
  return text.substr(0, static_cast<std::size_t>(i));
}

}  // namespace pelko
