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

// Sources remembered at most; a new one beyond drops an arbitrary one (its
// next notification resolves it again). Senders choose their names and
// icons, so the keys are theirs to vary.
inline constexpr std::size_t kAppSourceCacheBound = 256;

// The process-wide cache, created on first use. An application installed
// after its first notification keeps its answer until restart.
AppSourceCache& get_cache();

// The look-ups resolution makes on disk; tests fake them.
struct AppSourceLookups {
  std::function<std::optional<std::filesystem::path>(std::string_view aumid, std::string_view name)>
      find_executable;
  std::function<std::optional<std::string>(std::string_view aumid,
                                           const std::filesystem::path& executable)>
      extract_icon;
  // The picture of an icon a call names (a file path or an icon name).
  std::function<std::optional<std::string>(std::string_view icon)> load_icon;
};

// (name, icon) for a sender: the name from app_name_for; the icon the call
// names when it can be loaded, else the one of the sender's desktop entry.
// The answer is kept per source key (see source_key). The cache lock is held
// only for the look-up and the insert; a poisoned cache is bypassed. Never
// fails.
AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             std::string_view icon = {});
AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             std::string_view icon, AppSourceCache& cache,
                             const AppSourceLookups& lookups);

}  // namespace pelko::notifications
