// Reading and checking the page's sounds before anything is played.
#include "sound/sound_clip.hpp"

#include <cmath>
#include <string>

#include "core/base64.hpp"

namespace pelko::sound {

// Turns untrusted-size input into a SoundClip in stages: rate, estimated length, decoding, exact
// length, then samples. A failed stage returns its error text and the later ones do not run;
// read_volume() checks gains separately.
Expected<SoundClip> read_sound_clip(std::int64_t rate, std::string_view base64) {
  if (rate < kLowestRate || rate > kHighestRate) {
    return fail("sample rate " + std::to_string(rate) + " Hz is outside " +
                std::to_string(kLowestRate) + ".." + std::to_string(kHighestRate));
  }
  // Checked before decoding, so an oversized sound costs nothing more.
  const auto longest_bytes = static_cast<std::size_t>(rate * kLongestSeconds * 2);
  // Four characters carry three bytes, and padding can overstate the size by two. At 8000 Hz the
  // limit is 160000 bytes; their base64 is 213336 characters, estimated as 160002, which just
  // passes.
  if (base64.size() / 4 * 3 > longest_bytes + 2) {
    return fail("sound is longer than " + std::to_string(kLongestSeconds) + " s");
  }
  auto bytes = decode_base64(base64);
  if (!bytes) return fail("samples are not base64: " + bytes.error());
  if (bytes->empty() || bytes->size() % 2 != 0) {
    return fail("samples hold " + std::to_string(bytes->size()) +
                " bytes, not a whole number of 16-bit samples");
  }
  if (bytes->size() > longest_bytes) {
    return fail("sound is longer than " + std::to_string(kLongestSeconds) + " s");
  }
  SoundClip clip{static_cast<std::uint32_t>(rate), std::vector<std::int16_t>(bytes->size() / 2)};
  for (std::size_t i = 0; i < clip.samples.size(); ++i) {
    const auto low = static_cast<std::uint16_t>((*bytes)[2 * i]);
    const auto high = static_cast<std::uint16_t>((*bytes)[2 * i + 1]);
    // The low byte comes first: 0x34, 0x12 give 0x1234, and 0x00, 0x80 give 0x8000, which is
    // -32768.
    clip.samples[i] = static_cast<std::int16_t>(low | high << 8);
  }
  return clip;
}

Expected<float> read_volume(double volume) {
  // NaN compares false with both bounds, so it needs the separate test.
  if (!std::isfinite(volume) || volume < 0 || volume > 1) {
    return fail("volume " + std::to_string(volume) + " is outside 0..1");
  }
  return static_cast<float>(volume);
}

}  // namespace pelko::sound
