// Reading and matching the user's lists of process names.
#include "window_walker/name_list.hpp"

#include "core/text.hpp"

namespace pelko::window_walker {

std::vector<std::string> normalize_name_list(const std::vector<std::string>& list) {
  std::vector<std::string> out;
  out.reserve(list.size());
  for (const auto& entry : list) {
    const auto trimmed = trim_unicode(entry);
    if (!trimmed.empty()) out.push_back(to_lower_full(trimmed));
  }
  return out;
}

bool names_process(std::span<const std::string> entries, std::string_view lower_name) {
  if (lower_name.empty() || entries.empty()) return false;
  // The name itself is a prefix of this, so one search covers both forms.
  const std::string with_exe = std::string(lower_name) + ".exe";
  for (const auto& entry : entries) {
    if (with_exe.find(entry) != std::string::npos) return true;
  }
  return false;
}

}  // namespace pelko::window_walker
