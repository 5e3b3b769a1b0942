#pragma once
// Naming and picturing the sender of a captured notification, remembered per
// sender for the life of the process.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/poison_mutex.hpp"

namespace pelko::notifications {

struct AppSource {
  std::string name;
  std::optional<std::string> icon;  // a BMP data URL

  bool operator==(const AppSource&) const = default;
};

using AppSourceCache = PoisonMutex<std::unordered_map<std::string, AppSource>>;

// The process-wide cache, created on first use. It only grows: an application
// installed after its first notification keeps its answer until restart.
AppSourceCache& get_cache();

// The look-ups resolution makes on disk; tests fake them.
struct AppSourceLookups {
  std::function<std::optional<std::filesystem::path>(std::string_view aumid, std::string_view name)>
      find_executable;
  std::function<std::optional<std::string>(std::string_view aumid,
                                           const std::filesystem::path& executable)>
      extract_icon;
};

// (name, icon) for a sender. The first answer for a source key is kept, also
// when later calls bring another display name. The cache lock is held only
// for the look-up and the insert; a poisoned cache is bypassed. Never fails.
AppSource resolve_app_source(std::string_view aumid, std::string_view display_name);
AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             AppSourceCache& cache, const AppSourceLookups& lookups);

}  // namespace pelko::notifications
