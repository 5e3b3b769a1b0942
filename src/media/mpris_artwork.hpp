#pragma once
// Artwork of the current track, from the file a player names. Remote art
// (http, https, data) is never fetched.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pelko::media {

inline constexpr std::uint64_t kMaxArtworkBytes = 4'999'999;

// "data:image/jpeg;base64,…" for a local file URL naming a regular file of 1
// to kMaxArtworkBytes bytes; none for anything else (remote URLs, FIFOs,
// devices, empty or larger files, files that shrink while being read).
std::optional<std::string> artwork_data_url(std::string_view art_url);

}  // namespace pelko::media
