// Reading the XDG base directories from the environment.
#include "platform/xdg/base_dirs.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <vector>

namespace pelko::platform::xdg {
namespace {

// Relative values are invalid and must be ignored.
const char* absolute_env(const char* name) {
  const char* value = std::getenv(name);
  // An empty value fails the slash test too, so it counts as unset.
  return value != nullptr && value[0] == '/' ? value : nullptr;
}

}  // namespace

Expected<std::filesystem::path> home_dir() {
  // A relative HOME is passed over as well, and the account's entry decides.
  if (const char* home = absolute_env("HOME")) return std::filesystem::path(home);
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  // getpwuid_r returns 0 even when the user has no entry, and only found tells the two apart. An
  // entry too large for the buffer gives an error code and ends in the failure below.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    // pw_dir points into buffer, so the path copies it before the buffer goes.
    return std::filesystem::path(found->pw_dir);
  }
  return fail("the home directory is not known");
}

Expected<std::filesystem::path> user_config_home() {
  if (const char* config = absolute_env("XDG_CONFIG_HOME")) return std::filesystem::path(config);
  auto home = home_dir();
  if (!home) return fail(home.error());
  return *home / ".config";
}

Expected<std::filesystem::path> user_data_home() {
  if (const char* data = absolute_env("XDG_DATA_HOME")) return std::filesystem::path(data);
  auto home = home_dir();
  if (!home) return fail(home.error());
  return *home / ".local" / "share";
}

std::vector<std::filesystem::path> system_data_dirs() {
  std::vector<std::filesystem::path> dirs;
  if (const char* value = std::getenv("XDG_DATA_DIRS")) {
    std::string_view rest(value);
    while (!rest.empty()) {
      const auto colon = rest.find(':');
      // Without a colon left, the count is npos and the entry is the whole rest. "/a::b:/c" gives
      // /a and /c: the empty and the relative entry are dropped.
      const auto entry = rest.substr(0, colon);
      if (entry.starts_with('/')) dirs.emplace_back(entry);
      rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
  }
  // Also reached when the variable is set but holds no absolute entry.
  if (dirs.empty()) dirs = {"/usr/local/share", "/usr/share"};
  return dirs;
}

Expected<std::filesystem::path> user_runtime_dir() {
  if (const char* runtime = absolute_env("XDG_RUNTIME_DIR")) return std::filesystem::path(runtime);
  return fail("XDG_RUNTIME_DIR is not set");
}

}  // namespace pelko::platform::xdg
