// Choosing the data directory.
#include "shell/data_dir.hpp"

#include "shell/app_context.hpp"

namespace pelko::shell {

std::filesystem::path choose_data_dir(const std::optional<std::filesystem::path>& local_data,
                                      const std::optional<std::filesystem::path>& data,
                                      const char* local_app_data_env) {
  if (local_data) return *local_data;
  if (data) return *data;
  // With LOCALAPPDATA set to "/srv/x" this gives "/srv/x/com.pelko.desktop"; the directories above
  // are returned as given, without the identifier.
  if (local_app_data_env != nullptr) return std::filesystem::path(local_app_data_env) / kIdentifier;
  return "./pelko_data";
}

}  // namespace pelko::shell
