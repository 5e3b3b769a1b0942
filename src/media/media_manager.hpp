#pragma once
// The last known media state, shared by the poller, the refresh after a
// toggle and the media commands. The cache lock is only ever held to copy,
// compare, replace or invert: never across a provider call or an emission.
#include <chrono>
#include <memory>
#include <mutex>

#include "core/thread.hpp"
#include "core/worker.hpp"
#include "framework/app_handle.hpp"
#include "media/media_provider.hpp"
#include "media/media_state.hpp"

namespace pelko::media {

inline constexpr const char* kMediaStateChangedEvent = "media-state-changed";
inline constexpr std::chrono::milliseconds kRefreshDelay{150};

// 400 ms while playing, 1200 ms with a session, 2000 ms without.
std::chrono::milliseconds poll_interval(const MediaState& state);

// Whether the page is told about new: playing flag, title, artist, session,
// duration, or (with a session in both) the whole second of the position.
// Album and artwork alone are not announced.
bool media_state_changed(const MediaState& old_state, const MediaState& new_state);

class MediaCache {
 public:
  MediaState get() const;
  // Stores state and answers the one it replaced.
  MediaState exchange(MediaState state);
  void invert_is_playing();

 private:
  mutable std::mutex mutex_;
  MediaState state_;
};

// Copies share one cache and one provider.
class MediaManager {
 public:
  // Over the desktop's media players; the refresh after a toggle goes to
  // refresh_later (the shared worker).
  explicit MediaManager(RunLater refresh_later);
  MediaManager(std::shared_ptr<MediaProvider> provider, RunLater refresh_later);

  // A copy of the cache; never asks the desktop.
  MediaState get_state() const { return cache_->get(); }
  MediaProvider& provider() const { return *provider_; }

  // Starts a poller on its own thread; the answer owns the thread.
  [[nodiscard]] ServiceThread start_polling(framework::AppHandle app) const;

  // Queries once; on success stores and announces the result, changed or not.
  void refresh(const framework::AppHandle& app);
  void invert_is_playing() { cache_->invert_is_playing(); }
  const RunLater& refresh_later() const { return refresh_later_; }

 private:
  friend class MediaPoller;
  std::shared_ptr<MediaProvider> provider_;
  std::shared_ptr<MediaCache> cache_;
  RunLater refresh_later_;
};

// One cycle of the poller: query, store, announce a change. A failed query
// leaves the cache and the interval as they were.
class MediaPoller {
 public:
  MediaPoller(const MediaManager& manager, framework::AppHandle app)
      : provider_(manager.provider_), cache_(manager.cache_), app_(std::move(app)) {}

  // How long to sleep before the next tick, from the cached state.
  std::chrono::milliseconds next_interval() const { return poll_interval(cache_->get()); }
  void tick();

 private:
  std::shared_ptr<MediaProvider> provider_;
  std::shared_ptr<MediaCache> cache_;
  framework::AppHandle app_;
};

// The media commands. The toggle inverts the cached playing flag when the
// session answered (accepted or declined), announces the cache either way and
// hands one refresh to the manager's refresh_later, kRefreshDelay later.
Expected<bool> toggle_play_pause(MediaManager& manager, const framework::AppHandle& app);
Expected<bool> skip_next(const MediaManager& manager);
Expected<bool> skip_previous(const MediaManager& manager);

}  // namespace pelko::media
