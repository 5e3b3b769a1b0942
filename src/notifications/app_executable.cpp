#include "notifications/app_executable.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.hpp"

namespace pelko::notifications {
namespace {

struct KnownExecutable {
  std::vector<std::string_view> name_contains;
  std::vector<std::string_view> programs;
};

// In order; a name may match several rows.
const std::array<KnownExecutable, 8>& known_app_executables() {
  static const std::array<KnownExecutable, 8> rows = {{
      {{"chrome"}, {"google-chrome", "google-chrome-stable", "chromium"}},
      {{"discord"}, {"discord", "Discord"}},
      {{"telegram"}, {"telegram-desktop", "Telegram"}},
      {{"powershell"}, {"pwsh"}},
      {{"code", "visual studio code"}, {"code"}},
      {{"edge", "msedge"}, {"microsoft-edge", "microsoft-edge-stable", "msedge"}},
      {{"spotify"}, {"spotify"}},
      {{"slack"}, {"slack"}},
  }};
  return rows;
}

std::optional<std::filesystem::path> on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view folders(path);
  while (!folders.empty()) {
    const auto colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    // A relative entry would depend on the current folder.
    if (folder.empty() || folder.front() != '/') continue;
    const std::filesystem::path candidate = std::filesystem::path(folder) / program;
    std::error_code error;
    if (std::filesystem::is_regular_file(candidate, error) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::filesystem::path> find_app_executable(std::string_view /*aumid*/,
                                                         std::string_view name) {
  const std::string lower = to_lower_full(name);
  for (const auto& row : known_app_executables()) {
    bool matches = false;
    for (const auto part : row.name_contains)
      matches = matches || lower.find(part) != std::string::npos;
    if (!matches) continue;
    for (const auto program : row.programs) {
      if (auto found = on_path(program)) return found;
    }
  }
  return std::nullopt;
}

}  // namespace pelko::notifications
