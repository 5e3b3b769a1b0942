/*
 * Bundles the state that commands share with the rest of the program. Every member is a shared
 * pointer, so copying an AppState copies no data, and all copies see the same regions, mode, store
 * and managers.
 */
#pragma once
// The one piece of shared state that commands receive.
#include <memory>
#include <string>

#include "core/poison_mutex.hpp"
#include "media/media_manager.hpp"
#include "notifications/notification_manager.hpp"
#include "shell/hit_rect.hpp"
#include "storage/storage_manager.hpp"

namespace pelko::shell {

using SharedHitRegions = std::shared_ptr<PoisonMutex<HitRegionMap>>;
using SharedAppMode = std::shared_ptr<PoisonMutex<std::string>>;

struct AppState {
  SharedHitRegions hit_regions;
  SharedAppMode app_mode;
  std::shared_ptr<storage::StorageManager> storage;
  std::shared_ptr<media::MediaManager> media;
  std::shared_ptr<notifications::NotificationManager> notifications;
};

}  // namespace pelko::shell
