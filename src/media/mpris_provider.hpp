#pragma once
// Media sessions from the players on the session bus. Every call asks the
// bus afresh; one player that does not answer costs at most kPlayerCallTimeout.
#include <chrono>

#include "media/media_provider.hpp"

namespace pelko::media {

inline constexpr std::chrono::milliseconds kPlayerCallTimeout{1000};

class MprisProvider final : public MediaProvider {
 public:
  Expected<MediaState> query_state() override;
  // The answer is the player's matching Can… property: false is answered
  // without sending the command; a player that does not say is sent it.
  Expected<bool> control(MediaCommand command) override;
};

}  // namespace pelko::media
