#pragma once
// Where an application's program is, from the sender identity of a
// notification or from the application's name.
#include <filesystem>
#include <optional>
#include <string_view>

namespace pelko::notifications {

// The program of the application: for a name that contains one of a fixed
// set of known application names, the first of that application's program
// names found as an executable file in an absolute folder of PATH. The name
// only selects among the fixed program names; it never becomes part of a path.
std::optional<std::filesystem::path> find_app_executable(std::string_view aumid,
                                                         std::string_view name);

}  // namespace pelko::notifications
