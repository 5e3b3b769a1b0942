#include <array>

#include "context/active_window.hpp"
#include "core/text.hpp"

namespace pelko::context {
namespace {

constexpr std::array<std::string_view, 11> kBuiltinBlocklist = {
    "1password.exe", "bitwarden.exe", "keepass.exe", "keepassxc.exe", "lastpass.exe", "authy.exe",
    "dashlane.exe",  "nordpass.exe",  "enpass.exe",  "cmdkey.exe",    "credman.exe",
};

}  // namespace

bool is_blocked_process(std::string_view process_name) {
  if (process_name.empty()) return false;
  const std::string name = to_lower_full(process_name);
  for (std::string_view entry : kBuiltinBlocklist) {
    // Containing the name without ".exe" covers the name with it too.
    if (entry.ends_with(".exe")) entry.remove_suffix(4);
    if (name.find(entry) != std::string::npos) return true;
  }
  return false;
}

}  // namespace pelko::context
