// Media sessions asked of the players on the session bus.
#include "media/mpris_provider.hpp"

#include <unistd.h>

#include <algorithm>

#include "media/mpris_artwork.hpp"
#include "platform/dbus/bus.hpp"

namespace pelko::media {
namespace {

namespace dbus = platform::dbus;

// Answers state queries and carries out commands by asking the players on the session bus. Both
// entry points run find_session, which lists the names, asks all candidates in one batch and picks
// one; a query then converts that player's properties, while a command is checked against them and
// sent. The last readings are shared between calls and guarded by mutex_. Bus errors are passed
// up, but having no session is a default state for a query and an error for a command.
bool missed_deadline(const std::string& error) {
  return error.ends_with("(org.freedesktop.DBus.Error.NoReply)");
}

// This goes to the bus daemon, not to the player, so a busy player does not hold up the answer.
dbus::MethodCall process_of(const std::string& name) {
  return {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "GetConnectionUnixProcessID", dbus::sink(g_variant_new("(s)", name.c_str()))};
}

// Whether the answer of GetConnectionUnixProcessID names this program.
bool owned_by_us(const Expected<dbus::Variant>& reply) {
  // An owner that cannot be looked up counts as foreign, which keeps the player eligible.
  if (!reply || !g_variant_is_of_type(reply->get(), G_VARIANT_TYPE("(u)"))) return false;
  guint32 pid = 0;
  g_variant_get(reply->get(), "(u)", &pid);
  const auto owner = static_cast<pid_t>(pid);
  return is_own_player(owner, platform::procfs::read_process(owner), ::getpid());
}

}  // namespace

// The current session, none when no player can be read, or the bus's error.
Expected<std::optional<MprisProvider::Session>> MprisProvider::find_session(GDBusConnection* bus) {
  auto names = dbus::list_names(bus, kPlayerCallTimeout);
  if (!names) return fail(names.error());
  auto candidates = mpris_candidates(*names);
  // Each player's properties, then each player's process, all at once.
  std::vector<dbus::MethodCall> calls;
  // With 3 candidates, replies 0 to 2 hold properties and 3 to 5 the matching processes.
  calls.reserve(2 * candidates.size());
  for (const auto& name : candidates)
    calls.push_back(dbus::get_all_properties(name, kMprisObjectPath, kMprisPlayerInterface));
  for (const auto& name : candidates)
    calls.push_back(process_of(name));
  auto replies = dbus::call_all(bus, calls, kPlayerCallTimeout);
  std::vector<std::optional<PlayerProperties>> players(candidates.size());
  {
    // Taken only after the replies are in, so a slow player does not block other threads here.
    std::lock_guard lock(mutex_);
    // A name that returns later must not inherit the readings of its earlier owner.
    std::erase_if(last_said_, [&](const auto& entry) {
      return std::ranges::find(candidates, entry.first) == candidates.end();
    });
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      // Tested first, so the program's own page is left out even when it answered.
      if (owned_by_us(replies[candidates.size() + i])) {
        last_said_.erase(candidates[i]);
      } else if (replies[i]) {
        players[i] = read_player_properties(replies[i]->get());
        last_said_[candidates[i]] = *players[i];
      } else if (missed_deadline(replies[i].error())) {
        if (auto last = last_said_.find(candidates[i]); last != last_said_.end())
          players[i] = last->second;
      } else {
        // Any other error drops the old reading, so a later missed deadline cannot bring it back.
        last_said_.erase(candidates[i]);
      }
    }
  }
  auto chosen = choose_session(players);
  if (!chosen) return std::optional<Session>();
  // Moving is fine here: last_said_ holds its own copy.
  return std::optional<Session>(Session{candidates[*chosen], std::move(*players[*chosen])});
}

Expected<MediaState> MprisProvider::query_state() {
  auto bus = dbus::session_bus();
  if (!bus) return fail(bus.error());
  auto session = find_session(bus->get());
  if (!session) return fail(session.error());
  if (!*session) return MediaState{};
  return media_state_from((*session)->player, artwork_data_url);
}

Expected<bool> MprisProvider::control(MediaCommand command) {
  auto bus = dbus::session_bus();
  if (!bus) return fail(bus.error());
  auto session = find_session(bus->get());
  if (!session) return fail(session.error());
  if (!*session) return fail(kNoActiveSessionText);
  const auto accepts = accepts_command((*session)->player, command);
  if (accepts == false) return false;
  auto sent = dbus::call(bus->get(),
                         {(*session)->bus_name, kMprisObjectPath, kMprisPlayerInterface,
                          player_method(command), nullptr},
                         kPlayerCallTimeout);
  if (!sent) return fail(sent.error());
  // The player answered the call without an error; its reply is not looked at further.
  return true;
}

}  // namespace pelko::media
