#pragma once
// A source of media sessions. Implementations keep no per-call state: the
// manager calls one provider from several threads at once.
#include "core/expected.hpp"
#include "media/media_state.hpp"

namespace pelko::media {

inline constexpr const char* kNoActiveSessionText = "No active media session";

class MediaProvider {
 public:
  virtual ~MediaProvider() = default;

  // The chosen session's state; the default state when there is none.
  virtual Expected<MediaState> query_state() = 0;
  // Whether the chosen session accepted the command; kNoActiveSessionText
  // when there is no session.
  virtual Expected<bool> control(MediaCommand command) = 0;
};

}  // namespace pelko::media
