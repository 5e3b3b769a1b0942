// What the page's sounds are read as, and what is refused before it plays.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/base64.hpp"
#include "sound/sound_clip.hpp"

namespace pelko::sound {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The tests pass base64 text and a sample rate to read_sound_clip, and plain numbers to
// read_volume, then check the value or the error text that comes back. This helper turns raw bytes
// into the text form the reader takes.
std::string base64_of(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  append_base64(text, bytes);
  return text;
}

TEST(SoundClip, ReadsLittleEndianSignedSamplesAtTheRate) {
  // Each pair is low byte first: ff 7f is 0x7fff, 32767; 01 80 is 0x8001, -32767; fe ff is -2.
  const auto clip =
      read_sound_clip(48000, base64_of({0x00, 0x00, 0xff, 0x7f, 0x01, 0x80, 0xfe, 0xff}));
  ASSERT_TRUE(clip) << clip.error();
  EXPECT_EQ(clip->rate, 48000u);
  EXPECT_THAT(clip->samples, ElementsAre(0, 32767, -32767, -2));
}

TEST(SoundClip, RefusesWhatNoPlayerShouldTake) {
  // 8000 samples a second for 10 s at 2 bytes each is 160000 bytes, exactly the limit and still
  // accepted. One more sample is refused.
  const std::string ten_seconds = base64_of(std::vector<std::uint8_t>(8000 * 10 * 2));
  const std::string longer = base64_of(std::vector<std::uint8_t>(8000 * 10 * 2 + 2));
  // "AAA=" decodes to one whole sample, "AAAA" to three bytes, which is one and a half.
  const std::tuple<std::int64_t, std::string, std::string> cases[] = {
      {7999, "AAA=", "sample rate 7999 Hz is outside 8000..96000"},
      {96001, "AAA=", "sample rate 96001 Hz is outside 8000..96000"},
      {48000, "", "samples hold 0 bytes"},
      {48000, "AAAA", "samples hold 3 bytes"},
      {48000, "AA A", "samples are not base64"},
      {8000, longer, "sound is longer than 10 s"},
      {8000, longer + longer, "sound is longer than 10 s"},
  };
  for (const auto& [rate, samples, why] : cases)
    EXPECT_THAT(read_sound_clip(rate, samples).error(), HasSubstr(why)) << rate << " " << why;
  EXPECT_TRUE(read_sound_clip(8000, ten_seconds));
}

TEST(SoundClip, VolumesAreLinearGainsFromZeroToOne) {
  for (double volume : {0.0, 0.18, 1.0})
    EXPECT_EQ(read_volume(volume), static_cast<float>(volume));
  // NaN compares false with both bounds, so checking only for below 0 or above 1 would let it
  // through.
  for (double volume : {-0.01, 1.01, std::nan(""), HUGE_VAL})
    EXPECT_THAT(read_volume(volume).error(), HasSubstr("is outside 0..1")) << volume;
}

}  // namespace
}  // namespace pelko::sound
