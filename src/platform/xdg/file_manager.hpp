#pragma once
// Showing a file in the desktop's file manager through its D-Bus interface
// org.freedesktop.FileManager1 on the session bus.
#include <functional>
#include <string>

#include "core/expected.hpp"

namespace pelko::platform::xdg {

// Asks the file manager to open the file's folder with the file selected.
// done runs once, from the calling thread's main context, with the outcome:
// a failure when no file manager answers or it refuses the call.
void show_in_file_manager(const std::string& path, std::function<void(Expected<void>)> done);

}  // namespace pelko::platform::xdg
