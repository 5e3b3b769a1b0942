#pragma once
// Folders that hold the user's own data (the store, web storage, runtime
// files, autostart entries) are created for the user alone, whatever the
// process's umask: a folder others may write to lets them swap its files.
#include <filesystem>

#include "core/expected.hpp"

namespace pelko {

// Creates path and every missing parent with mode 0700; folders that exist
// already keep their mode. Fails with the system's error text, also when a
// part of the path is something other than a folder.
Expected<void> create_private_dirs(const std::filesystem::path& path);

}  // namespace pelko
