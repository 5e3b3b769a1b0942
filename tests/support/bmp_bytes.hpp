#pragma once
// The bytes inside a "data:image/bmp;base64," URL, for checking pictures.
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pelko::testing {

inline std::vector<std::uint8_t> bmp_bytes(const std::string& url) {
  const std::string prefix = "data:image/bmp;base64,";
  EXPECT_TRUE(url.starts_with(prefix));
  gsize size = 0;
  guchar* bytes = g_base64_decode(url.c_str() + prefix.size(), &size);
  std::vector<std::uint8_t> out(bytes, bytes + size);
  g_free(bytes);
  return out;
}

}  // namespace pelko::testing
