#pragma once
// The application icon, for the window and the tray.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace pelko::shell {

// The application icon, 256 px PNG (embedded at build time).
std::vector<std::uint8_t> app_icon_png();

}  // namespace pelko::shell
