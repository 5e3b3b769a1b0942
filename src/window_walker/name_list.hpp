#pragma once
// Lists of process names the user writes: the windows the pet must not walk
// on and the programs whose windows are private. Lists made for Windows name
// programs with ".exe" ("chrome.exe"); Linux names have none, so an entry
// names a process when it is contained in the lower-cased name or in that
// name with ".exe" appended.
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::window_walker {

// Each entry trimmed of Unicode white space and lower-cased; entries left
// empty are dropped; the order is kept.
std::vector<std::string> normalize_name_list(const std::vector<std::string>& list);

// Whether some entry names the process; lower_name is already lower-cased.
// An empty name (the process could not be read) is named by no entry.
bool names_process(std::span<const std::string> entries, std::string_view lower_name);

}  // namespace pelko::window_walker
