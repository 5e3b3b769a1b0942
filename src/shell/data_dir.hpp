#pragma once
// Where the program keeps its data: the store and the web view's storage.
#include <filesystem>
#include <optional>

namespace pelko::shell {

// The first of: the local application-data directory, the application-data
// directory, $LOCALAPPDATA joined with the identifier, "./pelko_data". Whether
// the directory exists does not matter.
std::filesystem::path choose_data_dir(const std::optional<std::filesystem::path>& local_data,
                                      const std::optional<std::filesystem::path>& data,
                                      const char* local_app_data_env);

}  // namespace pelko::shell
