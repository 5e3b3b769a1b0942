// The media state's JSON form.
#include "media/media_state.hpp"

namespace pelko::media {

// Fills a fresh object with all eight fields, dropping whatever json held before. A missing
// thumbnail is written as null, so each key is present in every record.
void to_json(Json& json, const MediaState& state) {
  json = Json::object();
  json["is_playing"] = state.is_playing;
  json["title"] = state.title;
  json["artist"] = state.artist;
  json["album"] = state.album;
  json["thumbnail_base64"] = state.thumbnail_base64 ? Json(*state.thumbnail_base64) : Json(nullptr);
  json["position_ms"] = state.position_ms;
  json["duration_ms"] = state.duration_ms;
  json["has_session"] = state.has_session;
}

}  // namespace pelko::media
