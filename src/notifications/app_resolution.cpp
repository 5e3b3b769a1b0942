// Naming and picturing notification senders, remembered per sender.
#include "notifications/app_resolution.hpp"

#include "notifications/app_executable.hpp"
#include "notifications/app_icon.hpp"
#include "notifications/app_names.hpp"

namespace pelko::notifications {

// Resolves a sender's name and icon once and answers later calls from a shared map. The map is
// locked for the look-up, released while the slow look-ups run, and locked again for the insert,
// so two threads may resolve one sender at the same time and the later insert wins.
AppSourceCache& get_cache() {
  static AppSourceCache cache;
  return cache;
}

AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             std::string_view icon, AppSourceCache& cache,
                             const AppSourceLookups& lookups) {
  const std::string key = source_key(aumid, display_name, icon);
  if (auto entries = cache.lock()) {
    if (auto found = (*entries)->find(key); found != (*entries)->end()) return found->second;
  }

  AppSource source{app_name_for(aumid, display_name), std::nullopt};
  // load_icon may be left unset, but find_executable and extract_icon are called without a test
  // and must be set.
  if (!icon.empty() && lookups.load_icon) source.icon = lookups.load_icon(icon);
  if (!source.icon) {
    if (auto executable = lookups.find_executable(aumid, source.name))
      source.icon = lookups.extract_icon(aumid, *executable);
  }

  if (auto entries = cache.lock()) {
    auto& map = **entries;
    // A key that another thread has inserted meanwhile is overwritten in place, so a full map
    // drops an entry only for a new key.
    if (map.size() >= kAppSourceCacheBound && !map.contains(key)) map.erase(map.begin());
    map[key] = source;
  }
  return source;
}

AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             std::string_view icon) {
  static const AppSourceLookups lookups{find_app_executable, extract_app_icon, load_named_icon};
  return resolve_app_source(aumid, display_name, icon, get_cache(), lookups);
}

}  // namespace pelko::notifications
