#pragma once
// Desktop-file IDs as senders name themselves (a notification's
// "desktop-entry" hint, say). Only a plain ID may be looked up: one that could
// climb out of the applications folders or name a path never is.
#include <string_view>

namespace pelko::platform::xdg {

// Letters, digits, '.', '_' and '-' only, not empty, and no "..".
bool is_valid_desktop_file_id(std::string_view id);

}  // namespace pelko::platform::xdg
