// The rendering switch's values and the line that names the chosen path.
#include "framework/rendering_path.hpp"

#include <gtest/gtest.h>

namespace pelko::framework {
namespace {

// Checks how the PELKO_RENDERING value is read and how the resulting choice is worded. A value
// gives a forced path, an error line or neither, and the table compares both fields for every
// input so that none sets one it should not. The second test fixes the exact text of the path
// line, but only a telling fragment of the translucency line.
TEST(RenderingSwitch, ForcesAKnownPathAndSaysSoOfAnUnknownValue) {
  struct Case {
    const char* value;
    std::optional<RenderingPath> forced;
    std::optional<std::string> error;
  };
  // Unset, empty and "auto" force nothing and raise no error. Matching is case-sensitive, so
  // "Software" is unknown. In the last raw string \n is a backslash and an n: the newline in the
  // value must come out escaped, keeping the message on one line.
  const Case cases[] = {
      {nullptr, std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"auto", std::nullopt, std::nullopt},
      {"composited", RenderingPath::composited, std::nullopt},
      {"software", RenderingPath::software, std::nullopt},
      {"Software", std::nullopt,
       R"(pelko: PELKO_RENDERING="Software" is not one of auto, composited, software; choosing automatically)"},
      {"gl\nfast", std::nullopt,
       R"(pelko: PELKO_RENDERING="gl\nfast" is not one of auto, composited, software; choosing automatically)"},
  };
  for (const auto& c : cases) {
    const RenderingSwitch read = read_rendering_switch(c.value);
    // A std::string cannot be built from a null pointer, so the unset case gets a label of its
    // own.
    const std::string what = c.value == nullptr ? "unset" : c.value;
    EXPECT_EQ(read.forced, c.forced) << what;
    EXPECT_EQ(read.error, c.error) << what;
  }
}

TEST(RenderingSwitch, TheLineNamesThePathAndWhy) {
  EXPECT_EQ(rendering_line(RenderingPath::composited, "hardware GL: Mesa Intel(R) Xe Graphics"),
            "pelko: drawing the page with compositing (hardware GL: Mesa Intel(R) Xe Graphics)");
  EXPECT_EQ(rendering_line(RenderingPath::software, "forced by PELKO_RENDERING"),
            "pelko: drawing the page without compositing (forced by PELKO_RENDERING)");
  EXPECT_STREQ(rendering_path_name(RenderingPath::composited), "composited");
  EXPECT_STREQ(rendering_path_name(RenderingPath::software), "software");
  EXPECT_NE(translucency_line(false).find("left out"), std::string::npos);
  EXPECT_NE(translucency_line(true).find("drawn"), std::string::npos);
}

}  // namespace
}  // namespace pelko::framework
