// Capture requests: sizes, blocked windows and the records the page gets.
#include <gtest/gtest.h>

#include "context/captured_context.hpp"
#include "context/screen_capture.hpp"

namespace pelko::context {
namespace {

TEST(Blocklist, ProcessNamesInAnyCaseWithOrWithoutExe) {
  const std::vector<std::pair<const char*, bool>> cases = {
      {"keepassxc", true},
      {"KeePassXC", true},
      {"KEEPASSXC.EXE", true},
      {"my-keepass", true},
      {"1Password", true},
      {"bitwarden", true},
      // An entry written with ".exe" ends the name: nothing may follow it.
      {"my-keepass-fork", false},
      {"bitwarden-desktop", false},
      {"firefox", false},
      {"", false},
      {"authenticator", false},
      {"credman", true},
      {"cmdkey.exe", true},
      {"enpass", true},
  };
  for (const auto& [name, blocked] : cases)
    EXPECT_EQ(is_blocked_process(name), blocked) << name;
}

TEST(CaptureRegion, SizesOutsideOneTo32767AreRefusedBeforeTheScreenIsRead) {
  const std::vector<std::pair<int, int>> sizes = {
      {0, 10}, {10, 0}, {-1, 10}, {10, -5}, {32768, 1}, {1, 32768}, {INT32_MIN, INT32_MIN},
  };
  for (const auto& [width, height] : sizes) {
    auto pixels = capture_screen_region(0, 0, width, height);
    ASSERT_FALSE(pixels) << width << " x " << height;
    EXPECT_EQ(pixels.error(), "Invalid width or height");
  }
}

TEST(CaptureRegion, ABlockedWindowGivesItsFactsAloneWhateverTheRectangle) {
  const ActiveWindowInfo vault{"Passwords - Vault", "keepassxc", true};
  for (int width : {0, 100}) {
    auto context = capture_region_and_ocr(0, 0, width, 100, [&] { return vault; });
    ASSERT_TRUE(context) << width;
    EXPECT_EQ(context->window.title, vault.title);
    EXPECT_EQ(context->window.process_name, "keepassxc");
    EXPECT_TRUE(context->window.is_blocked);
    EXPECT_FALSE(context->text);
    EXPECT_FALSE(context->screenshot);
  }
}

TEST(CaptureRegion, AZeroWidthOfAnOpenWindowIsTheSizeError) {
  auto context = capture_region_and_ocr(0, 0, 0, 10, [] { return ActiveWindowInfo{"x", "xterm"}; });
  ASSERT_FALSE(context);
  EXPECT_EQ(context.error(), "Invalid width or height");
}

}  // namespace
}  // namespace pelko::context
