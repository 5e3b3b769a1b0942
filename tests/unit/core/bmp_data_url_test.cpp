// The BMP data URL's header and pixel rows.
#include "core/bmp_data_url.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include "support/bmp_bytes.hpp"

#include <cstring>

namespace pelko {
namespace {

// The copy through memcpy matters because the header's fields sit at offsets such as 2 and 10,
// which are not aligned for a 32-bit read. Nothing checks the range, so the tests assert the size
// of the whole picture before they read a field.
template <class T>
T field(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  T value{};
  std::memcpy(&value, bytes.data() + at, sizeof value);  // little-endian, as the machine
  return value;
}

TEST(BmpDataUrl, HeaderOfA16By16Picture) {
  std::vector<std::uint8_t> pixels(16 * 16 * 4);
  // A row is 64 bytes and 64 % 7 is 1, so each row starts one step further in the pattern than the
  // row before. Swapped channels or flipped rows would therefore show in the final comparison.
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = static_cast<std::uint8_t>(i % 7);  // alpha bytes too, not forced opaque
  const auto bytes = testing::bmp_bytes(bmp_data_url(pixels, 16, 16));
  // 14 bytes of file header, 40 of info header and 16 * 16 * 4 = 1024 of pixels make 1078.
  ASSERT_EQ(bytes.size(), 1078u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(field<std::uint32_t>(bytes, 2), 1078u);
  EXPECT_EQ(field<std::uint32_t>(bytes, 6), 0u);
  EXPECT_EQ(field<std::uint32_t>(bytes, 10), 54u);
  EXPECT_EQ(field<std::uint32_t>(bytes, 14), 40u);
  EXPECT_EQ(field<std::int32_t>(bytes, 18), 16);
  // A negative height means the rows run from the top down, which is why the pixels can follow in
  // their given order.
  EXPECT_EQ(field<std::int32_t>(bytes, 22), -16);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 22, bytes.begin() + 26),
            (std::vector<std::uint8_t>{0xF0, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(field<std::uint16_t>(bytes, 26), 1);
  EXPECT_EQ(field<std::uint16_t>(bytes, 28), 32);
  EXPECT_EQ(field<std::uint32_t>(bytes, 30), 0u);
  EXPECT_EQ(field<std::uint32_t>(bytes, 34), 1024u);
  for (std::size_t at : {38, 42, 46, 50})
    EXPECT_EQ(field<std::uint32_t>(bytes, at), 0u) << at;
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), bytes.begin() + 54));
}

TEST(BmpDataUrl, WidthAndHeightAreTheArguments) {
  // Unequal sides show a swap of width and height. A row is 3 * 4 = 12 bytes, already a multiple
  // of four, so no padding joins the 24 pixel bytes.
  const std::vector<std::uint8_t> pixels(3 * 2 * 4, 0xAB);
  const auto bytes = testing::bmp_bytes(bmp_data_url(pixels, 3, 2));
  ASSERT_EQ(bytes.size(), 54u + 24u);
  EXPECT_EQ(field<std::int32_t>(bytes, 18), 3);
  EXPECT_EQ(field<std::int32_t>(bytes, 22), -2);
  EXPECT_EQ(field<std::uint32_t>(bytes, 34), 24u);
}

}  // namespace
}  // namespace pelko
