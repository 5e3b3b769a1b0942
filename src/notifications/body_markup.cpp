// Removing the notification server's markup from a body.
#include "notifications/body_markup.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace pelko::notifications {
namespace {

// Strips notification markup in one pass from left to right. At each '<' or '&' plain_body_text
// asks a helper whether a known tag or a valid reference starts there; if so it skips the tag or
// appends the decoded character, and otherwise it copies the one byte and goes on. The output is
// never scanned again, so decoded text can't turn into a tag.
bool is_ascii_alpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of a markup tag at the start of text ("<b>", "</a>",
// "<img src='x'/>"), 0 when text does not start with one.
std::size_t markup_tag_length(std::string_view text) {
  // Starts after the '<', which the caller has already seen.
  std::size_t at = 1;
  if (at < text.size() && text[at] == '/') ++at;
  const std::size_t name_start = at;
  while (at < text.size() && is_ascii_alpha(text[at]))
    ++at;
  std::string name;
  for (std::size_t i = name_start; i < at; ++i)
    name.push_back(ascii_lower(text[i]));
  static constexpr std::array<std::string_view, 5> kTags = {"b", "i", "u", "a", "img"};
  bool known = false;
  for (auto tag : kTags)
    known = known || name == tag;
  if (!known || at >= text.size()) return 0;
  // The name must end here, so "<b1>" is text and not a b tag.
  if (text[at] != '>' && text[at] != '/' && text[at] != ' ' && text[at] != '\t' &&
      text[at] != '\n' && text[at] != '\r') {
    return 0;
  }
  // Attributes may quote a '>'.
  char quote = 0;
  // In <a title="x>y"> the first '>' is inside quotes, so the length is 15. A tag or quote that is
  // never closed gives 0, and the text stays.
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return at + 1;
    }
  }
  return 0;
}

void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    // U+20AC, for example, becomes the bytes E2 82 AC: the top 4 bits, then two groups of 6.
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The character of a reference's name ("amp", "#60", "#x3C"); none when it
// names none.
std::optional<std::uint32_t> referenced_character(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, char>, 5> kNamed = {
      {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}}};
  for (const auto& [entity, c] : kNamed) {
    if (name == entity) return static_cast<std::uint32_t>(c);
  }
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  const bool hex = name[1] == 'x' || name[1] == 'X';
  const std::string_view digits = name.substr(hex ? 2 : 1);
  // Eight digits at most keep value within 32 bits: FFFFFFFF in hex just fits.
  if (digits.empty() || digits.size() > 8) return std::nullopt;
  std::uint32_t value = 0;
  for (const char c : digits) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return std::nullopt;
    // "#x3C" gives 3, then 3 * 16 + 12 = 60, which is '<'.
    value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
  }
  // Surrogates have no UTF-8 form, and append_utf8 relies on the upper bound for its four-byte
  // case.
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  return value;
}

// Longest entity name looked at: "#x10FFFF" and the named ones fit.
constexpr std::size_t kMaxReferenceName = 10;

}  // namespace

std::string plain_body_text(std::string_view markup) {
  std::string out;
  // Enough for the whole result: a reference is longer than the UTF-8 bytes it decodes to.
  out.reserve(markup.size());
  for (std::size_t at = 0; at < markup.size();) {
    const char c = markup[at];
    if (c == '<') {
      if (const std::size_t tag = markup_tag_length(markup.substr(at)); tag > 0) {
        at += tag;
        continue;
      }
    } else if (c == '&') {
      const std::size_t end = markup.find(';', at + 1);
      // The ';' may belong to much later text, as in "R&D is here; come"; the limit leaves such an
      // '&' alone.
      if (end != std::string_view::npos && end - at - 1 <= kMaxReferenceName) {
        if (auto character = referenced_character(markup.substr(at + 1, end - at - 1))) {
          // "&amp;lt;" yields "&lt;" and not "<", because reading goes on after the first ';'.
          append_utf8(out, *character);
          at = end + 1;
          continue;
        }
      }
    }
    out.push_back(c);
    ++at;
  }
  return out;
}

}  // namespace pelko::notifications
