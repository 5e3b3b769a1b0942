#pragma once
// A sound the page sends to be played: mono 16-bit samples at a rate, read
// from the page's compact form and held to what a player takes.
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/expected.hpp"

namespace pelko::sound {

inline constexpr std::int64_t kLowestRate = 8000;
inline constexpr std::int64_t kHighestRate = 96000;
// The page's longest sound is its 3 s ambient loop; ten seconds leaves room
// while a faulty page still cannot make the player hold much.
inline constexpr std::int64_t kLongestSeconds = 10;

struct SoundClip {
  std::uint32_t rate = 0;
  std::vector<std::int16_t> samples;
};

// From the rate (Hz) and the base64 of signed 16-bit little-endian samples:
// at least one sample and at most kLongestSeconds of them. The error text
// says what is wrong.
Expected<SoundClip> read_sound_clip(std::int64_t rate, std::string_view base64);

// A volume as a linear gain, 0..1 (1 plays the samples as they are).
Expected<float> read_volume(double volume);

}  // namespace pelko::sound
