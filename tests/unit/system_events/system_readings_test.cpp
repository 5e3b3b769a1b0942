// Readings of the desktop's state that need no desktop: the backlight and
// input devices from fake sysfs trees, colours from pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/sysfs/backlight.hpp"
#include "platform/sysfs/input_devices.hpp"
#include "platform/x11/geometry.hpp"
#include "support/child_process.hpp"
#include "system_events/cursor_color.hpp"

namespace pelko::system_events {
namespace {

using pelko::testing::TempDir;

// Missing parent folders are created first, so a test can name a device file straight away under
// an empty root. Opening the stream truncates, so a second write to the same path replaces the old
// value. The added newline makes the readers cope with a line end after the value, and empty
// content still leaves a file that holds one newline.
void write(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << content << "\n";
}

TEST(BacklightTest, PercentIsRoundedAndCapped) {
  struct Case {
    long value, max;
    // An empty optional means there is no reading, which is not the same as 0: a value of 0 out of
    // 100 must give 0.
    std::optional<std::uint8_t> percent;
  };
  // The rows around one half fix the rounding: 1 of 200 is exactly 0.5 and gives 1, while 1 of 201
  // is about 0.498 and gives 0. A value above its maximum stops at 100, and a zero maximum or a
  // negative value gives no reading.
  for (const auto& c : std::vector<Case>{{0, 100, 0},
                                         {120, 100, 100},
                                         {937, 937, 100},
                                         {1, 200, 1},  // 0.5 rounds up
                                         {1, 201, 0},
                                         {19393, 19393 * 2, 50},
                                         {5, 0, std::nullopt},
                                         {-1, 100, std::nullopt}}) {
    EXPECT_EQ(platform::sysfs::backlight_percent(c.value, c.max), c.percent)
        << c.value << " of " << c.max;
  }
}

TEST(BacklightTest, TheFirmwareDeviceWinsAndActualBrightnessComesFirst) {
  TempDir root;
  const auto backlight = root.path() / "class" / "backlight";
  EXPECT_EQ(platform::sysfs::read_backlight_percent(root.path()), std::nullopt) << "no folder";

  write(backlight / "amdgpu_bl0" / "type", "raw");
  write(backlight / "amdgpu_bl0" / "brightness", "10");
  write(backlight / "amdgpu_bl0" / "max_brightness", "100");
  EXPECT_EQ(platform::sysfs::read_backlight_percent(root.path()), 10) << "brightness alone";

  // Each wrong choice would give a different number: the raw device reads 10, the platform one
  // 100, and the firmware one 25 if taken from brightness. Only actual_brightness, 3 of 4, gives
  // 75.
  write(backlight / "acpi_video0" / "type", "firmware");
  write(backlight / "acpi_video0" / "brightness", "1");
  write(backlight / "acpi_video0" / "actual_brightness", "3");
  write(backlight / "acpi_video0" / "max_brightness", "4");
  write(backlight / "zz_platform" / "type", "platform");
  write(backlight / "zz_platform" / "brightness", "1");
  write(backlight / "zz_platform" / "max_brightness", "1");
  EXPECT_EQ(platform::sysfs::read_backlight_percent(root.path()), 75);

  // The file now holds a lone newline, so it exists but has no number in it. The other two devices
  // are still readable, which shows that the choice is made by type before the values are read.
  write(backlight / "acpi_video0" / "max_brightness", "");
  EXPECT_EQ(platform::sysfs::read_backlight_percent(root.path()), std::nullopt)
      << "the chosen device fails: no reading from another";
}

TEST(InputDevicesTest, CountsDevicesNotTheirNodes) {
  TempDir root;
  // Without the folder the count is unknown, so the answer is empty and not 0.
  EXPECT_EQ(platform::sysfs::count_input_devices(root.path()), std::nullopt);
  const auto input = root.path() / "class" / "input";
  for (const char* entry : {"input0", "input12", "event0", "event12", "mouse0", "mice"})
    std::filesystem::create_directories(input / entry);
  // Only input0 and input12 count. The event, mouse and mice entries are further nodes for the
  // same hardware and would inflate the number.
  EXPECT_EQ(platform::sysfs::count_input_devices(root.path()), 2u);
}

TEST(CursorColorTest, PixelsBecomeUpperCaseHex) {
  struct Case {
    unsigned long pixel, red, green, blue;
    const char* hex;
  };
  // Each mask tells where a channel sits and how wide it is, and a narrow channel is scaled to
  // 0..255. In the last row blue is 16 of 31: 16 * 255 / 31 is about 131.6, which rounds to 132,
  // or 84 in hex. Truncating would give 83.
  for (const auto& c : std::vector<Case>{
           {0xFF800A, 0xFF0000, 0x00FF00, 0x0000FF, "#FF800A"},
           {0x000001, 0xFF0000, 0x00FF00, 0x0000FF, "#000001"},
           {0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, "#FFFFFF"},
           {0x0A80FF, 0x0000FF, 0x00FF00, 0xFF0000, "#FF800A"},   // blue in the high byte
           {0xF800, 0xF800, 0x07E0, 0x001F, "#FF0000"},           // 16-bit 5-6-5
           {0x07E0 | 0x0010, 0xF800, 0x07E0, 0x001F, "#00FF84"},  // 16/31 of blue
       }) {
    EXPECT_EQ(hex_color(rgb_from_pixel(c.pixel, c.red, c.green, c.blue)), c.hex) << c.hex;
  }
}

TEST(FullscreenGeometryTest, AWindowCoversAWholeMonitor) {
  using platform::x11::MonitorRect;
  // The monitors stand side by side: the first spans x 0 to 1920, the second 1920 to 3200 and is
  // only 1024 high.
  const std::vector<MonitorRect> monitors = {{{}, 0, 0, 1920, 1080, true},
                                             {{}, 1920, 0, 1280, 1024, false}};
  struct Case {
    platform::x11::Rect window;
    bool covers;
  };
  // A window may reach past the edges, as the third does by 10 pixels on each side, but must leave
  // no part of one monitor bare. The fourth leaves 30 rows at the bottom. The fifth has the full
  // size but starts 24 rows down. The last spans x 960 to 2880, so it covers a part of both
  // monitors and the whole of neither.
  for (const auto& c : std::vector<Case>{{{0, 0, 1920, 1080}, true},
                                         {{1920, 0, 1280, 1024}, true},
                                         {{-10, -10, 1940, 1100}, true},
                                         {{0, 0, 1920, 1050}, false},
                                         {{0, 24, 1920, 1080}, false},
                                         {{960, 0, 1920, 1080}, false}}) {
    EXPECT_EQ(platform::x11::covers_a_monitor(c.window, monitors), c.covers)
        << c.window.x << "," << c.window.y << " " << c.window.width << "x" << c.window.height;
  }
  // With no monitors known the answer is false, so a failed monitor query cannot make every window
  // look fullscreen.
  EXPECT_FALSE(platform::x11::covers_a_monitor({0, 0, 100, 100}, {}));
}

}  // namespace
}  // namespace pelko::system_events
