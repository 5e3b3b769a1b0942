// Lossy UTF-8, Unicode trimming and locale-free case mapping.
#include "core/text.hpp"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace pelko {
namespace {

TEST(Text, LossyDecodingReplacesInvalidSequences) {
  EXPECT_EQ(lossy_utf8("ok \xC3\xBC"), "ok \xC3\xBC");
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  EXPECT_EQ(lossy_utf8("\xE2\x82"), "\xEF\xBF\xBD");  // truncated sequence
}

TEST(Text, TrimUsesUnicodeWhiteSpace) {
  EXPECT_EQ(trim_unicode("  \t\n word \r\n"), "word");
  EXPECT_EQ(trim_unicode("\xE3\x80\x80word\xC2\xA0"), "word");  // U+3000, U+00A0
  EXPECT_EQ(trim_unicode("\xE3\x80\x80"), "");
  EXPECT_EQ(trim_unicode(""), "");
}

TEST(Text, CaseMappingIgnoresTheLocale) {
  EXPECT_EQ(to_lower_full("PELKO.EXE"), "pelko.exe");
  EXPECT_EQ(to_lower_full("I"), "i");  // not the dotless ı of Turkish
  EXPECT_EQ(to_upper_full("straße"), "STRASSE");
}

TEST(Text, PrefixEndsOnACharacterBoundary) {
  EXPECT_EQ(utf8_prefix("abc", 5), "abc");
  EXPECT_EQ(utf8_prefix("a\xC3\xBC", 2), "a");
  EXPECT_EQ(utf8_prefix("a\xC3\xBC", 3), "a\xC3\xBC");
  // UTF-16 units: a character outside the BMP takes two and is never split.
  EXPECT_EQ(utf16_prefix("ab\xE2\x82\xAC", 3), "ab\xE2\x82\xAC");
  EXPECT_EQ(utf16_prefix("a\xF0\x9F\x98\x80", 2), "a");
  EXPECT_EQ(utf16_prefix("a\xF0\x9F\x98\x80", 3), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16_prefix(std::string(600, 'x'), 511).size(), 511u);
}

TEST(Text, BoundedTextCountsCharactersAndNeverSplitsOne) {
  const std::string euro = "\xE2\x82\xAC";
  const std::string face = "\xF0\x9F\x98\x80";
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cases = {
      {"abc", 5, "abc"},
      {"abc", 2, "ab"},
      {euro + euro + euro, 2, euro + euro},  // characters, not bytes
      {face + face, 1, face},                // four bytes each, the cut needs all of them
      {"a\xFF" + euro, 2, "a\xEF\xBF\xBD"},  // an invalid byte is one character
      {"ab", 0, ""},
  };
  for (const auto& [text, max_chars, expected] : cases)
    EXPECT_EQ(bounded_text(text, max_chars), expected) << text << " " << max_chars;
  // A cut in the middle of a long text's character leaves no broken tail.
  const std::string long_text = "x" + std::string(9000, '\0') + euro;
  EXPECT_EQ(bounded_text(euro + long_text, 3), euro + "x" + std::string(1, '\0'));
  EXPECT_EQ(bounded_text(std::string(13'000'000, 'y'), kMaxOutsideBodyChars).size(),
            kMaxOutsideBodyChars);
}

}  // namespace
}  // namespace pelko
