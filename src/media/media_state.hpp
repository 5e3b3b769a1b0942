#pragma once
// What the page knows about the user's current media session.
#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace pelko::media {

struct MediaState {
  bool is_playing = false;
  std::string title;
  std::string artist;
  std::string album;
  std::optional<std::string> thumbnail_base64;  // a data URL
  std::uint64_t position_ms = 0;
  std::uint64_t duration_ms = 0;
  bool has_session = false;

  bool operator==(const MediaState&) const = default;
};

// The transport commands a session can be sent.
enum class MediaCommand : std::uint8_t { TogglePlayPause = 0, Next = 1, Previous = 2 };

void to_json(Json& json, const MediaState& state);

}  // namespace pelko::media
