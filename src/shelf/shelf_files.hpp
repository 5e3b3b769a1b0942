#pragma once
// The file shelf's two actions on a path the page hands over: open the file
// with its default application, or show it in the file manager. The path is a
// file-system path, never a URL, and never passes through a shell.
#include <functional>
#include <string>
#include <string_view>

#include "core/expected.hpp"

namespace pelko::shelf {

// The path trimmed of white space, once it names something that exists:
// "Empty path" or "File no longer exists" otherwise.
Expected<std::string> existing_shelf_path(std::string_view path);

// "Failed to open file (code 31)" when no application is associated with the
// file's type.
Expected<void> open_shelf_file(std::string_view path);

// Shows the file selected in the file manager, else opens its folder with the
// default application for folders. done runs once, on the calling thread's
// main context (at once for a rejected path).
void reveal_shelf_file(std::string_view path, std::function<void(Expected<void>)> done);

}  // namespace pelko::shelf
