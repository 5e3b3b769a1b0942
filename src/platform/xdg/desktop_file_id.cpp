// Telling a plain desktop-file ID from one that could leave the folders.
#include "platform/xdg/desktop_file_id.hpp"

#include <algorithm>

namespace pelko::platform::xdg {

bool is_valid_desktop_file_id(std::string_view id) {
  if (id.empty() || id.find("..") != std::string_view::npos) return false;
  return std::ranges::all_of(id, [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == '-';
  });
}

}  // namespace pelko::platform::xdg
