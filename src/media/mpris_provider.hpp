#pragma once
// Media sessions from the players on the session bus. Every call asks the
// bus afresh; one player that does not answer costs at most kPlayerCallTimeout.
// A player that misses that deadline counts with what it said last (a busy
// player has not gone away); one that has never answered is passed over.
#include <gio/gio.h>

#include <chrono>
#include <map>
#include <mutex>
#include <string>

#include "media/media_provider.hpp"
#include "media/mpris_player.hpp"

namespace pelko::media {

inline constexpr std::chrono::milliseconds kPlayerCallTimeout{1000};

class MprisProvider final : public MediaProvider {
 public:
  Expected<MediaState> query_state() override;
  // The answer is the player's matching Can… property: false is answered
  // without sending the command; a player that does not say is sent it.
  Expected<bool> control(MediaCommand command) override;

  struct Session {
    std::string bus_name;
    PlayerProperties player;
  };

 private:
  Expected<std::optional<Session>> find_session(GDBusConnection* bus);

  // What each player on the bus said last; players that left are forgotten.
  std::mutex mutex_;
  std::map<std::string, PlayerProperties> last_said_;
};

}  // namespace pelko::media
