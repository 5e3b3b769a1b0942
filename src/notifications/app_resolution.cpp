#include "notifications/app_resolution.hpp"

#include "notifications/app_executable.hpp"
#include "notifications/app_icon.hpp"
#include "notifications/app_names.hpp"

namespace pelko::notifications {

AppSourceCache& get_cache() {
  static AppSourceCache cache;
  return cache;
}

AppSource resolve_app_source(std::string_view aumid, std::string_view display_name,
                             AppSourceCache& cache, const AppSourceLookups& lookups) {
  const std::string key = source_key(aumid, display_name);
  if (auto entries = cache.lock()) {
    if (auto found = (*entries)->find(key); found != (*entries)->end()) return found->second;
  }

  AppSource source{app_name_for(aumid, display_name), std::nullopt};
  if (auto executable = lookups.find_executable(aumid, source.name))
    source.icon = lookups.extract_icon(aumid, *executable);

  if (auto entries = cache.lock()) (**entries)[key] = source;
  return source;
}

AppSource resolve_app_source(std::string_view aumid, std::string_view display_name) {
  static const AppSourceLookups lookups{find_app_executable, extract_app_icon};
  return resolve_app_source(aumid, display_name, get_cache(), lookups);
}

}  // namespace pelko::notifications
