// Choosing the current player and reading its properties.
#include "media/mpris_player.hpp"

#include <algorithm>

#include "core/text.hpp"

namespace pelko::media {
namespace {

// Turns what the bus and its players answer into plain values and decisions: which names to ask,
// what a player says of itself, which player is the session, and how a command is put to it.
// Reading goes down from the GetAll tuple to its dictionary entries and on to the typed readers,
// which give none for a type they do not take; the callers then choose the default. Variants
// passed in are borrowed, while children taken out of them are released here. No state is kept
// between calls.
std::string text_of(GVariant* value) {
  gsize size = 0;
  const gchar* text = g_variant_get_string(value, &size);
  return bounded_text(std::string_view(text, size), kMaxOutsideNameChars);
}

// Texts are 's'; artists may be 'as' (joined) or a plain 's'. Every text is
// cut to kMaxOutsideNameChars, a joined list as a whole.
std::optional<std::string> read_text(GVariant* value, bool allow_list) {
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) return text_of(value);
  if (!allow_list || !g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) return {};
  std::string joined;
  const gsize count = g_variant_n_children(value);
  // The size counts bytes and a UTF-8 character takes at most four, so a list past this bound
  // already holds more than kMaxOutsideNameChars characters. Later artists are not read, however
  // long the list is.
  for (gsize i = 0; i < count && joined.size() <= 4 * kMaxOutsideNameChars; ++i) {
    GVariant* item = g_variant_get_child_value(value, i);
    if (!joined.empty()) joined += ", ";
    joined += text_of(item);
    // The child came with its own reference, and text_of has already copied its text.
    g_variant_unref(item);
  }
  return bounded_text(joined, kMaxOutsideNameChars);
}

// Times are 'x' by the standard; some players send other integer types or a double.
std::optional<std::int64_t> read_integer(GVariant* value) {
  const GVariantType* type = g_variant_get_type(value);
  if (g_variant_type_equal(type, G_VARIANT_TYPE_INT64)) return g_variant_get_int64(value);
  if (g_variant_type_equal(type, G_VARIANT_TYPE_UINT64)) {
    const guint64 number = g_variant_get_uint64(value);
    // A plain cast would turn values from 2^63 up into negative times, which microseconds_to_ms
    // reports as 0.
    return number > static_cast<guint64>(INT64_MAX) ? INT64_MAX : static_cast<std::int64_t>(number);
  }
  if (g_variant_type_equal(type, G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value);
  if (g_variant_type_equal(type, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
  if (g_variant_type_equal(type, G_VARIANT_TYPE_DOUBLE)) {
    const double number = g_variant_get_double(value);
    // Casting a double outside the int64 range is undefined, so the bounds sit just inside it. The
    // negated form also turns away NaN, which fails both comparisons.
    if (!(number > -9.2e18 && number < 9.2e18)) return {};
    return static_cast<std::int64_t>(number);
  }
  return {};
}

// None keeps "did not say" apart from a plain no; accepts_command depends on that difference.
std::optional<bool> read_flag(GVariant* value) {
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) return {};
  return g_variant_get_boolean(value) != FALSE;
}

// Calls visit(key, value) for each entry of an a{sv}.
template <class Visit>
void for_each_entry(GVariant* dictionary, Visit&& visit) {
  GVariantIter iter;
  g_variant_iter_init(&iter, dictionary);
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  // "&s" lends the key from the dictionary, while "v" hands over a new reference that must be
  // released on each round. A visitor has to copy what it wants to keep.
  while (g_variant_iter_next(&iter, "{&sv}", &key, &value)) {
    visit(std::string_view(key), value);
    g_variant_unref(value);
  }
}

// A listed key with a value of the wrong type sets its field to empty or 0, and the other fields
// are still read.
void read_metadata(GVariant* metadata, PlayerProperties& player) {
  if (!g_variant_is_of_type(metadata, G_VARIANT_TYPE_VARDICT)) return;
  for_each_entry(metadata, [&](std::string_view name, GVariant* value) {
    if (name == "xesam:title") {
      player.title = read_text(value, false).value_or("");
    } else if (name == "xesam:artist") {
      player.artist = read_text(value, true).value_or("");
    } else if (name == "xesam:album") {
      player.album = read_text(value, false).value_or("");
    } else if (name == "mpris:artUrl") {
      player.art_url = read_text(value, false).value_or("");
    } else if (name == "mpris:length") {
      player.length_us = read_integer(value).value_or(0);
    }
  });
}

}  // namespace

// For names ending in b, playerctld and a, the answer is playerctld, a, b. The bare prefix with
// nothing after it is not a player.
std::vector<std::string> mpris_candidates(std::span<const std::string> bus_names) {
  std::vector<std::string> players;
  bool has_proxy = false;
  for (const auto& name : bus_names) {
    if (name == kPlayerctldName) {
      has_proxy = true;
    } else if (name.starts_with(kMprisNamePrefix) && name.size() > kMprisNamePrefix.size()) {
      players.push_back(name);
    }
  }
  // Sorting makes the order independent of how the bus lists its names, so choose_session settles
  // ties the same way on each call.
  std::sort(players.begin(), players.end());
  if (has_proxy) players.insert(players.begin(), std::string(kPlayerctldName));
  return players;
}

// A null or mistyped reply gives the defaults, which is still a reading: choose_session can pick
// such a player when none is playing.
PlayerProperties read_player_properties(GVariant* get_all_reply) {
  PlayerProperties player;
  if (get_all_reply == nullptr || !g_variant_is_of_type(get_all_reply, G_VARIANT_TYPE("(a{sv})")))
    return player;
  GVariant* properties = g_variant_get_child_value(get_all_reply, 0);
  for_each_entry(properties, [&](std::string_view name, GVariant* value) {
    if (name == "PlaybackStatus") {
      player.playing = read_text(value, false) == "Playing";
    } else if (name == "Metadata") {
      read_metadata(value, player);
    } else if (name == "Position") {
      player.position_us = read_integer(value).value_or(0);
    } else if (name == "CanControl") {
      player.can_control = read_flag(value);
    } else if (name == "CanPlay") {
      player.can_play = read_flag(value);
    } else if (name == "CanPause") {
      player.can_pause = read_flag(value);
    } else if (name == "CanGoNext") {
      player.can_go_next = read_flag(value);
    } else if (name == "CanGoPrevious") {
      player.can_go_previous = read_flag(value);
    }
  });
  g_variant_unref(properties);
  return player;
}

// Readings of none, paused, playing give index 2; none, paused, paused give 1; an empty or wholly
// unread list gives none.
std::optional<std::size_t> choose_session(
    std::span<const std::optional<PlayerProperties>> players) {
  std::optional<std::size_t> first_read;
  for (std::size_t i = 0; i < players.size(); ++i) {
    if (!players[i]) continue;
    if (players[i]->playing) return i;
    if (!first_read) first_read = i;
  }
  return first_read;
}

// Only direct children count, and the name test keeps any other program started from here eligible
// as a player.
bool is_own_player(pid_t owner_pid, const std::optional<platform::procfs::ProcessInfo>& owner,
                   pid_t self) {
  if (owner_pid == self) return true;
  // WebKit names its helpers "WebKitWebProcess", "WebKitGPUProcess", ...
  return owner && owner->parent == self && owner->name.starts_with("WebKit");
}

// Without the sign test a negative time would become a huge unsigned one. 1999 gives 1.
std::uint64_t microseconds_to_ms(std::int64_t microseconds) {
  return microseconds <= 0 ? 0 : static_cast<std::uint64_t>(microseconds / 1000);
}

std::optional<bool> accepts_command(const PlayerProperties& player, MediaCommand command) {
  // An optional equals false only when it holds false, so a player that leaves CanControl out goes
  // on to the switch.
  if (player.can_control == false) return false;
  switch (command) {
    case MediaCommand::TogglePlayPause:
      // The toggle pauses a playing player and starts any other, so the matching property depends
      // on the current state.
      return player.playing ? player.can_pause : player.can_play;
    case MediaCommand::Next:
      return player.can_go_next;
    case MediaCommand::Previous:
      return player.can_go_previous;
  }
  return {};
}

const char* player_method(MediaCommand command) {
  switch (command) {
    case MediaCommand::TogglePlayPause:
      return "PlayPause";
    case MediaCommand::Next:
      return "Next";
    case MediaCommand::Previous:
      return "Previous";
  }
  // Reached only by a value outside the enum.
  return "PlayPause";
}

}  // namespace pelko::media
