#pragma once
// Finding an icon file from a desktop entry's Icon value by plain file-system
// lookup in the XDG icon folders. No icon theme object is used, so this is
// safe on any thread.
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace pelko::platform::xdg {

// The folders searched, in order: ~/.icons, then "icons" under the data home
// and each data directory, then /usr/share/pixmaps.
std::vector<std::filesystem::path> icon_search_dirs();

// An absolute Icon value is taken as it is when it names a regular file. A
// name is looked up in the hicolor theme of each icon folder (the size nearest
// above small_size first, then larger, then smaller, then scalable) and then
// directly in each folder, as name.png, name.svg or name.xpm. A name holding
// '/' or ".." is never looked up.
std::optional<std::filesystem::path> find_icon_file(std::string_view icon,
                                                    const std::vector<std::filesystem::path>& dirs,
                                                    int small_size = 16);

}  // namespace pelko::platform::xdg
