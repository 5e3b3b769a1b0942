#pragma once
// The tolerant match between the name of an application (as a notification
// names its sender) and a window: by process, by words of the name found in
// the process or the title, or by a few known aliases. The first matching
// window from the top wins; there is no scoring.
#include <string>
#include <string_view>
#include <vector>

namespace pelko::window_walker {

struct FocusTarget {
  std::string name_text;           // the requested name, lower-cased
  std::string target_key;          // without one trailing ".exe", trimmed
  std::vector<std::string> words;  // pieces of the key of at least 3 bytes
};

FocusTarget focus_target(std::string_view requested_name);

// A process name as the match compares it: lower-cased, one trailing ".exe"
// removed, trimmed.
std::string focus_process_key(std::string_view process_name);

// title_key is the window title lower-cased.
bool focus_matches(const FocusTarget& target, std::string_view process_key,
                   std::string_view title_key);

}  // namespace pelko::window_walker
