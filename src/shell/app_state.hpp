#pragma once
// The one piece of shared state that commands receive.
#include <memory>
#include <string>

#include "core/poison_mutex.hpp"
#include "shell/hit_rect.hpp"

namespace pelko::shell {

using SharedHitRegions = std::shared_ptr<PoisonMutex<HitRegionMap>>;
using SharedAppMode = std::shared_ptr<PoisonMutex<std::string>>;

struct AppState {
  SharedHitRegions hit_regions;
  SharedAppMode app_mode;
};

}  // namespace pelko::shell
