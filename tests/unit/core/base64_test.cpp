// Base64 encoding against known values.
#include "core/base64.hpp"

#include <gtest/gtest.h>

namespace pelko {
namespace {

std::string encoded(std::string prefix, std::string_view text) {
  append_base64(prefix, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  return prefix;
}

TEST(Base64, StandardPaddedAppendedToWhatIsThere) {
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

}  // namespace
}  // namespace pelko
