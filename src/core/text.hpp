#pragma once
// Text helpers that must not depend on the process locale: Azerbaijani and
// Turkish fold "I" differently, so case mapping always uses ICU's root rules.
#include <string>
#include <string_view>

namespace pelko {

// Limits on text that other programs hand us (notification and media texts,
// window titles), in characters (code points): enough for any real name or
// message, small enough that a hostile peer cannot flood memory or the page.
inline constexpr std::size_t kMaxOutsideNameChars = 1024;  // names and titles
inline constexpr std::size_t kMaxOutsideBodyChars = 8192;  // message bodies

// Decodes bytes as UTF-8, replacing every invalid sequence with U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no surrogates, no overlongs).
bool is_valid_utf8(std::string_view bytes);

// Trims Unicode white space (White_Space property) from both ends.
std::string_view trim_unicode(std::string_view text);

// Full Unicode case mapping (root locale).
std::string to_lower_full(std::string_view text);
std::string to_upper_full(std::string_view text);

// Largest prefix of at most max_bytes bytes that ends on a character boundary.
std::string_view utf8_prefix(std::string_view text, std::size_t max_bytes);

// The start of bytes as valid UTF-8 (invalid sequences become U+FFFD) of at
// most max_chars characters, cut on a character boundary. Reads no further
// into bytes than the cut needs.
std::string bounded_text(std::string_view bytes, std::size_t max_chars);

// Largest prefix of valid UTF-8 text that takes at most max_units UTF-16
// code units, ending on a character boundary.
std::string_view utf16_prefix(std::string_view text, std::size_t max_units);

}  // namespace pelko
