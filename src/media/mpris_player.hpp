#pragma once
// Media players on the session bus (org.mpris.MediaPlayer2.*): which one is
// the current session, and what its Player properties say. Pure functions
// over the property dictionary a player answers; the bus calls live in
// mpris_provider.cpp.
#include <glib.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "media/media_state.hpp"
#include "platform/procfs/processes.hpp"

namespace pelko::media {

inline constexpr std::string_view kMprisNamePrefix = "org.mpris.MediaPlayer2.";
inline constexpr std::string_view kPlayerctldName = "org.mpris.MediaPlayer2.playerctld";
inline constexpr const char* kMprisObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kMprisPlayerInterface = "org.mpris.MediaPlayer2.Player";

// The Player properties the provider uses; each one is read on its own, so a
// missing or mistyped property leaves only its own field at the default.
struct PlayerProperties {
  bool playing = false;  // PlaybackStatus is "Playing"
  std::string title;
  std::string artist;  // several artists joined with ", "
  std::string album;
  std::string art_url;
  std::int64_t position_us = 0;
  std::int64_t length_us = 0;
  std::optional<bool> can_control;
  std::optional<bool> can_play;
  std::optional<bool> can_pause;
  std::optional<bool> can_go_next;
  std::optional<bool> can_go_previous;
};

// The player names among the bus names, in the order they are considered:
// the playerctld proxy first (it follows the player last used), then every
// other player by name.
std::vector<std::string> mpris_candidates(std::span<const std::string> bus_names);

// Reads the answer of Properties.GetAll (a tuple holding an a{sv}).
PlayerProperties read_player_properties(GVariant* get_all_reply);

// The current session among the candidates' readings (none for a player
// that could not be read): the first that is playing, else the first read.
std::optional<std::size_t> choose_session(std::span<const std::optional<PlayerProperties>> players);

// Whether a player's process (owner, as /proc tells it; none when it cannot
// be read) is this program (self) or one of the web processes it started to
// show its page: the program's own page is never the current session.
bool is_own_player(pid_t owner_pid, const std::optional<platform::procfs::ProcessInfo>& owner,
                   pid_t self);

// Microseconds to whole milliseconds, truncating; negatives give 0.
std::uint64_t microseconds_to_ms(std::int64_t microseconds);

// Whether the player says it takes the command; none when it does not say.
// A player that cannot be controlled takes nothing.
std::optional<bool> accepts_command(const PlayerProperties& player, MediaCommand command);

// The Player method that carries out command.
const char* player_method(MediaCommand command);

// The record for the page; artwork comes from read_artwork(art_url).
template <class ArtworkReader>
MediaState media_state_from(const PlayerProperties& player, ArtworkReader&& read_artwork) {
  MediaState state;
  state.is_playing = player.playing;
  state.title = player.title;
  state.artist = player.artist;
  state.album = player.album;
  if (!player.art_url.empty()) state.thumbnail_base64 = read_artwork(player.art_url);
  state.position_ms = microseconds_to_ms(player.position_us);
  state.duration_ms = microseconds_to_ms(player.length_us);
  state.has_session = true;
  return state;
}

}  // namespace pelko::media
