// The media cache, its poller and the refresh after a command.
#include "media/media_manager.hpp"

#include "core/periodic_service.hpp"
#include "media/mpris_provider.hpp"

namespace pelko::media {

// Keeps the last known media state in a shared cache and tells the app about changes. Each poller
// tick queries the provider, swaps the answer into the cache and emits only when
// media_state_changed finds a difference. A toggle instead announces the expected state at once
// and schedules refresh to fetch the real one.
std::chrono::milliseconds poll_interval(const MediaState& state) {
  using std::chrono::milliseconds;
  if (state.is_playing) return milliseconds(400);
  if (state.has_session) return milliseconds(1200);
  return milliseconds(2000);
}

bool media_state_changed(const MediaState& old_state, const MediaState& new_state) {
  if (old_state.is_playing != new_state.is_playing || old_state.title != new_state.title ||
      old_state.artist != new_state.artist || old_state.has_session != new_state.has_session ||
      old_state.duration_ms != new_state.duration_ms) {
    return true;
  }
  // Positions are compared in whole seconds: 12100 to 12900 ms is no change, 12900 to 13100 is
  // one. Playback therefore does not cause an event on every poll.
  return old_state.has_session && new_state.has_session &&
         old_state.position_ms / 1000 != new_state.position_ms / 1000;
}

MediaState MediaCache::get() const {
  std::lock_guard lock(mutex_);
  return state_;
}

MediaState MediaCache::exchange(MediaState state) {
  std::lock_guard lock(mutex_);
  // After the swap the parameter holds the old state, so reading and replacing happen under one
  // lock.
  std::swap(state_, state);
  return state;
}

void MediaCache::invert_is_playing() {
  std::lock_guard lock(mutex_);
  state_.is_playing = !state_.is_playing;
}

MediaManager::MediaManager(RunLater refresh_later)
    : MediaManager(std::make_shared<MprisProvider>(), std::move(refresh_later)) {}

MediaManager::MediaManager(std::shared_ptr<MediaProvider> provider, RunLater refresh_later)
    : provider_(std::move(provider)),
      cache_(std::make_shared<MediaCache>()),
      refresh_later_(std::move(refresh_later)) {}

ServiceThread MediaManager::start_polling(framework::AppHandle app) const {
  return start_periodic_service(MediaPoller(*this, std::move(app)));
}

void MediaManager::refresh(const framework::AppHandle& app) {
  auto state = provider_->query_state();
  if (!state) return;
  cache_->exchange(*state);
  (void)app.emit(kMediaStateChangedEvent, Json(*state));
}

void MediaPoller::tick() {
  auto state = provider_->query_state();
  // A failed query leaves the cached state as it was and announces nothing.
  if (!state) return;
  const MediaState old_state = cache_->exchange(*state);
  if (media_state_changed(old_state, *state))
    (void)app_.emit(kMediaStateChangedEvent, Json(*state));
}

Expected<bool> toggle_play_pause(MediaManager& manager, const framework::AppHandle& app) {
  auto accepted = manager.provider().control(MediaCommand::TogglePlayPause);
  // Flips the cached flag before the player's new state is known, so the page reacts immediately;
  // a refused command leaves it alone.
  if (accepted) manager.invert_is_playing();
  (void)app.emit(kMediaStateChangedEvent, Json(manager.get_state()));
  // The task holds its own copy of the manager, which shares the provider and cache, so it does
  // not depend on the caller's reference when it runs.
  manager.refresh_later()(kRefreshDelay, [manager, app]() mutable { manager.refresh(app); });
  return accepted;
}

Expected<bool> skip_next(const MediaManager& manager) {
  return manager.provider().control(MediaCommand::Next);
}

Expected<bool> skip_previous(const MediaManager& manager) {
  return manager.provider().control(MediaCommand::Previous);
}

}  // namespace pelko::media
