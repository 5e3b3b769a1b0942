// Base64 against known values, both ways.
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace pelko {
namespace {

// The prefix comes in by value, so the append works on a private copy and the caller's text stays
// as it was. The cast is needed because the encoder takes bytes while the view holds chars.
std::string encoded(std::string prefix, std::string_view text) {
  append_base64(prefix, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return prefix;
}

TEST(Base64, StandardPaddedAppendedToWhatIsThere) {
  // The inputs cover each remainder of a division by three: "foob" is one full group, "Zm9v", plus
  // one left-over byte that becomes "Yg==". The bytes FF FE FD give the values 63, 63, 59 and 61,
  // so "//79" pins the standard alphabet, where the URL variant would write underscores.
  const std::pair<std::string_view, std::string_view> vectors[] = {{"", ""},
                                                                   {"f", "Zg=="},
                                                                   {"fo", "Zm8="},
                                                                   {"foo", "Zm9v"},
                                                                   {"foob", "Zm9vYg=="},
                                                                   {"fooba", "Zm9vYmE="},
                                                                   {"foobar", "Zm9vYmFy"},
                                                                   {"\xff\xfe\xfd", "//79"}};
  for (const auto& [text, base64] : vectors)
    EXPECT_EQ(encoded("", text), base64) << text;
  EXPECT_EQ(encoded("data:x;base64,", "foobar"), "data:x;base64,Zm9vYmFy");
  // No line breaks, however long.
  EXPECT_EQ(encoded("", std::string(300, 'a')).find('\n'), std::string::npos);
}

TEST(Base64, DecodesWhatItEncodesAndRefusesAnythingElse) {
  for (std::string_view text : {"", "f", "fo", "foo", "foobar", "\xff\xfe\xfd\x00"}) {
    const auto decoded = decode_base64(encoded("", text));
    ASSERT_TRUE(decoded) << text;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), text);
  }
  // Refused here are a length that is no multiple of four, blanks and line breaks, padding before
  // the end, too much padding, and the URL alphabet's "-".
  for (std::string_view bad : {"Zg=", "Zm9v\n", "Zm 9", "Zm9=Zm9v", "Z===", "Zg=x", "Zm-v", "===="})
    EXPECT_FALSE(decode_base64(bad)) << bad;
}

}  // namespace
}  // namespace pelko
