// Finding an application's program by its name: the portable rules.
#include "notifications/app_executable.hpp"

#include <array>
#include <initializer_list>
#include <vector>

#include "core/text.hpp"
#include "platform/xdg/desktop_file_id.hpp"

namespace pelko::notifications {
namespace {

namespace fs = std::filesystem;

// Resolves an application to the absolute path of an executable, from its identifier first and
// then from its display name. The name is matched against a built-in table whose rows list
// candidates; each candidate's kind decides how its value expands into paths, and the search tests
// those in order and stops at the first executable one. Everything asked of the system goes
// through the probe passed down the calls, and nothing is remembered between searches.
enum class Where {
  kPath,     // a program name looked up in PATH
  kFixed,    // an absolute install path
  kFlatpak,  // an application ID exported by flatpak (user, then system)
  kSnap,     // a snap's command in /snap/bin
};

// For kFixed the value is a complete path; for the other kinds it is a bare name that
// candidate_paths completes.
struct Candidate {
  Where where;
  std::string_view value;
};

// One matching part is enough to select a row. Parts must be lower case, because they are compared
// with the lower-cased name. The lists only refer to their elements, which stay valid here because
// the table is static.
struct KnownExecutable {
  std::initializer_list<std::string_view> contains;
  std::initializer_list<Candidate> candidates;
};

// Order matters both among rows and within them, since the first executable found wins. The array
// size has to follow the number of rows: too small does not compile, and too large adds empty rows
// that match nothing.
const std::array<KnownExecutable, 8> kKnownAppExecutables = {{
    {{"chrome"},
     {{Where::kPath, "google-chrome"},
      {Where::kPath, "google-chrome-stable"},
      {Where::kFixed, "/opt/google/chrome/chrome"},
      {Where::kFlatpak, "com.google.Chrome"},
      {Where::kPath, "chromium"}}},
    {{"discord"},
     {{Where::kPath, "discord"},
      {Where::kFixed, "/usr/share/discord/Discord"},
      {Where::kFixed, "/opt/discord/Discord"},
      {Where::kFlatpak, "com.discordapp.Discord"},
      {Where::kSnap, "discord"}}},
    {{"telegram"},
     {{Where::kPath, "telegram-desktop"},
      {Where::kPath, "Telegram"},
      {Where::kFixed, "/opt/telegram/Telegram"},
      {Where::kFlatpak, "org.telegram.desktop"},
      {Where::kSnap, "telegram-desktop"}}},
    {{"powershell"},
     {{Where::kPath, "pwsh"},
      {Where::kFixed, "/opt/microsoft/powershell/7/pwsh"},
      {Where::kSnap, "powershell"}}},
    {{"code", "visual studio code"},
     {{Where::kPath, "code"},
      {Where::kFixed, "/usr/share/code/code"},
      {Where::kFlatpak, "com.visualstudio.code"},
      {Where::kSnap, "code"}}},
    {{"edge", "msedge"},
     {{Where::kPath, "microsoft-edge"},
      {Where::kPath, "microsoft-edge-stable"},
      {Where::kFixed, "/opt/microsoft/msedge/msedge"},
      {Where::kFlatpak, "com.microsoft.Edge"}}},
    {{"spotify"},
     {{Where::kPath, "spotify"},
      {Where::kFixed, "/usr/share/spotify/spotify"},
      {Where::kFlatpak, "com.spotify.Client"},
      {Where::kSnap, "spotify"}}},
    {{"slack"},
     {{Where::kPath, "slack"},
      {Where::kFixed, "/usr/lib/slack/slack"},
      {Where::kFlatpak, "com.slack.Slack"},
      {Where::kSnap, "slack"}}},
}};

// A relative value is treated like an unset one, so it cannot lead to a path that depends on the
// current folder.
std::optional<fs::path> absolute_env_path(std::string_view name, const ExecutableProbe& probe) {
  auto value = probe.env(name);
  if (!value || !value->starts_with('/')) return std::nullopt;
  return fs::path(*value);
}

// Apart from kPath results, the paths are only built here, not tested; the caller checks each one.
std::vector<fs::path> candidate_paths(const Candidate& candidate, const ExecutableProbe& probe) {
  switch (candidate.where) {
    case Where::kPath:
      if (auto found = find_program(candidate.value, probe)) return {*found};
      return {};
    case Where::kFixed:
      return {fs::path(candidate.value)};
    case Where::kFlatpak: {
      std::vector<fs::path> paths;
      auto data_home = absolute_env_path("XDG_DATA_HOME", probe);
      if (!data_home) {
        // HOME is used only when XDG_DATA_HOME gives no absolute path. With HOME=/home/u, the ID
        // com.slack.Slack becomes /home/u/.local/share/flatpak/exports/bin/com.slack.Slack. With
        // neither variable, only the system-wide export is tried.
        if (auto home = absolute_env_path("HOME", probe)) data_home = *home / ".local" / "share";
      }
      if (data_home) paths.push_back(*data_home / "flatpak/exports/bin" / candidate.value);
      paths.push_back(fs::path("/var/lib/flatpak/exports/bin") / candidate.value);
      return paths;
    }
    case Where::kSnap:
      return {fs::path("/snap/bin") / candidate.value};
  }
  return {};
}

}  // namespace

std::optional<fs::path> find_program(std::string_view program, const ExecutableProbe& probe) {
  if (program.empty()) return std::nullopt;
  if (program.starts_with('/')) {
    if (probe.is_executable_file(fs::path(program))) return fs::path(program);
    return std::nullopt;
  }
  // A name such as "bin/tool" is relative but not a plain program name, so it is refused and not
  // joined to the PATH entries.
  if (program.find('/') != std::string_view::npos) return std::nullopt;
  auto search = probe.env("PATH");
  if (!search) return std::nullopt;
  std::string_view rest(*search);
  while (!rest.empty()) {
    const auto colon = rest.find(':');
    // On the last entry colon is npos, and substr then takes all that is left. For
    // "/usr/bin::bin:/opt/x" only /usr/bin and /opt/x are searched.
    const auto dir = rest.substr(0, colon);
    // An empty or relative entry means the current folder: never searched.
    if (dir.starts_with('/')) {
      fs::path candidate = fs::path(dir) / program;
      if (probe.is_executable_file(candidate)) return candidate;
    }
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  return std::nullopt;
}

std::optional<fs::path> find_app_executable_with(std::string_view aumid, std::string_view app_name,
                                                 const ExecutableProbe& probe) {
  // An absolute aumid that is not executable does not end the search; the name can still find a
  // program.
  if (aumid.starts_with('/') && probe.is_executable_file(fs::path(aumid))) return fs::path(aumid);
  if (platform::xdg::is_valid_desktop_file_id(aumid)) {
    if (auto program = probe.desktop_entry_program(aumid)) {
      // The entry may give a path or a bare name, and find_program handles both. If it finds
      // nothing, the table is tried next.
      if (auto found = find_program(*program, probe)) return found;
    }
  }
  const std::string lower = to_lower_full(app_name);
  for (const auto& row : kKnownAppExecutables) {
    bool matches = false;
    for (auto part : row.contains)
      matches = matches || lower.find(part) != std::string::npos;
    // A matching row with no installed candidate does not stop the loop, so a later row that also
    // matches gets its turn.
    if (!matches) continue;
    for (const auto& candidate : row.candidates) {
      for (const auto& path : candidate_paths(candidate, probe)) {
        if (probe.is_executable_file(path)) return path;
      }
    }
  }
  // Reached when no row matches, as with an empty app_name, or when no candidate of the matching
  // rows is executable.
  return std::nullopt;
}

std::optional<fs::path> find_app_executable(std::string_view aumid, std::string_view app_name) {
  return find_app_executable_with(aumid, app_name, system_executable_probe());
}

}  // namespace pelko::notifications
