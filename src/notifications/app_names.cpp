// Readable names for notification senders.
#include "notifications/app_names.hpp"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "core/text.hpp"

namespace pelko::notifications {
namespace {

// Derives a sender's readable name and its cache key from text alone. app_name_for tries the
// sources in turn: the display name, the alias table, the aumid read as a Windows path, then the
// aumid itself. The path reading steps over a drive or server prefix first and then walks the
// components with the two skip helpers, which return an index no greater than the text's size.
struct KnownName {
  std::initializer_list<std::string_view> contains;
  std::string_view name;
};

// Order matters: an aumid holding both "chrome" and "edge" is Chrome, and
// "code" matches inside longer words too.
const std::array<KnownName, 10> kKnownAppNames = {{
    {{"discord"}, "Discord"},
    {{"telegram"}, "Telegram"},
    {{"chrome"}, "Google Chrome"},
    {{"edge", "msedge"}, "Microsoft Edge"},
    {{"powershell"}, "Windows PowerShell"},
    {{"code", "vscode"}, "Visual Studio Code"},
    {{"slack"}, "Slack"},
    {{"spotify"}, "Spotify"},
    {{"antigravity"}, "Antigravity"},
    {{"screensketch", "snip"}, "Snip & Sketch"},
}};

bool is_separator(char c) {
  return c == '\\' || c == '/';
}

std::size_t skip_component(std::string_view path, std::size_t at) {
  while (at < path.size() && !is_separator(path[at]))
    ++at;
  return at;
}

std::size_t skip_separators(std::string_view path, std::size_t at) {
  while (at < path.size() && is_separator(path[at]))
    ++at;
  return at;
}

// Length of a drive ("C:") or UNC-style prefix ("\\server\share",
// "\\?\C:", "\\?\UNC\server\share", "\\.\device"); 0 when there is none.
std::size_t prefix_length(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' &&
      ((path[0] >= 'a' && path[0] <= 'z') || (path[0] >= 'A' && path[0] <= 'Z'))) {
    return 2;
  }
  if (path.size() < 2 || !is_separator(path[0]) || !is_separator(path[1])) return 0;
  std::size_t at = 2;
  if (path.substr(2).starts_with("?\\")) {
    at = 4;
    // For "\\?\UNC\server\share\x" the server starts at 8 and ends at 14, and the share runs from
    // 15 to 20, so the prefix is 20 long.
    if (path.substr(at).starts_with("UNC\\")) {
      at = skip_component(path, at + 4);                       // server
      return skip_component(path, skip_separators(path, at));  // share
    }
    return skip_component(path, at);  // "C:" or another verbatim prefix
  }
  if (path.substr(2).starts_with(".\\")) return skip_component(path, 4);
  at = skip_component(path, at);                               // server
  // With "\\server" alone, at is already 8, the size of the text; the min keeps the start from
  // passing the end.
  return skip_component(path, std::min(at + 1, path.size()));  // share
}

}  // namespace

std::string source_key(std::string_view aumid, std::string_view display_name,
                       std::string_view icon) {
  if (aumid.empty() && display_name.empty() && icon.empty()) return "UnknownApp";
  // Neither part can hold a NUL: D-Bus strings never do.
  std::string key(aumid);
  // The NUL keeps the parts apart: without it "ab" with "c" and "a" with "bc" would make the same
  // key.
  key += '\0';
  key += display_name;
  key += '\0';
  key += icon;
  return key;
}

std::optional<std::string> known_app_name(std::string_view aumid) {
  // The table's texts are in lower case, and a new row must be too, or it would never match.
  const std::string lower = to_lower_full(aumid);
  for (const auto& row : kKnownAppNames) {
    for (auto part : row.contains) {
      if (lower.find(part) != std::string::npos) return std::string(row.name);
    }
  }
  return std::nullopt;
}

std::optional<std::string> windows_file_stem(std::string_view path) {
  std::string_view last;
  // "C:\Apps\.\Foo.Bar.exe\" starts at 2, takes "Apps", passes over ".", takes "Foo.Bar.exe" and
  // ignores the empty piece after the last separator; the stem is "Foo.Bar". Each pass moves at
  // least one character, so the loop ends.
  for (std::size_t at = prefix_length(path); at < path.size();) {
    at = skip_separators(path, at);
    const std::size_t end = skip_component(path, at);
    const auto component = path.substr(at, end - at);
    if (!component.empty() && component != ".") last = component;
    at = end;
  }
  if (last.empty() || last == "..") return std::nullopt;
  const auto dot = last.rfind('.');
  // A leading dot is part of the name: ".profile" stays whole.
  if (dot == std::string_view::npos || dot == 0) return std::string(last);
  return std::string(last.substr(0, dot));
}

std::string app_name_for(std::string_view aumid, std::string_view display_name) {
  if (auto trimmed = trim_unicode(display_name); !trimmed.empty()) return std::string(trimmed);
  if (auto known = known_app_name(aumid)) return *known;
  if (auto stem = windows_file_stem(aumid)) return *stem;
  // Reached when the aumid has no stem, as with ".." or a bare "C:", which are then shown as they
  // are.
  if (auto trimmed = trim_unicode(aumid); !trimmed.empty()) return std::string(trimmed);
  return "Notification";
}

}  // namespace pelko::notifications
