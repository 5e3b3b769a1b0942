// Creating the folders for the user's own data, private whatever the umask.
#include "core/private_dirs.hpp"

#include <sys/stat.h>

#include <cerrno>

#include "core/os_error.hpp"

namespace pelko {

Expected<void> create_private_dirs(const std::filesystem::path& path) {
  std::filesystem::path prefix;
  for (const auto& part : path) {
    prefix /= part;
    if (part.empty() || prefix == path.root_path()) continue;
    struct stat info {};
    // Existing folders first: on a read-only file system or in a folder we
    // may not write to, mkdir would fail for them with another error.
    if (::stat(prefix.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) continue;
      return fail(os_error_text(ENOTDIR));
    }
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return fail(os_error_text(errno));
  }
  return {};
}

}  // namespace pelko
