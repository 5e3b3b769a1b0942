#pragma once
// An application's icon as a picture the page shows directly: a 32-bit BMP
// data URL of the small icon.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pelko::notifications {

// The icon of the program at executable, through its desktop entry (the
// entry whose ID is the program's file name, else the first whose program is
// this file) and the entry's Icon, loaded at 16 × 16. Any failure: none.
// Safe on any thread: no icon theme object is used.
std::optional<std::string> extract_exe_icon(const std::filesystem::path& executable);

// The icon of a notification's sender: the entry the aumid names when it is a
// valid desktop-file ID (a sandboxed application's program is a launcher that
// many entries share), else the executable's.
std::optional<std::string> extract_app_icon(std::string_view aumid,
                                            const std::filesystem::path& executable);

// The picture of an icon a notification names: an absolute file path (or a
// file:// URI) is loaded as it is, any other text is an icon name looked up
// in the icon themes; loaded at 16 × 16. Any failure: none.
std::optional<std::string> load_named_icon(std::string_view icon);

// A decoded picture: rows of width pixels, red, green, blue and (when
// channels is 4) alpha, row_stride bytes apart.
struct RgbaPicture {
  std::span<const std::uint8_t> bytes;
  int width = 0;
  int height = 0;
  int row_stride = 0;
  int channels = 4;
};

// The picture as a BMP data URL (blue, green, red, alpha). When every alpha is
// 0 the picture carries no transparency at all and is made opaque; otherwise
// alpha is kept byte for byte. None for an empty or malformed picture.
std::optional<std::string> icon_data_url(const RgbaPicture& picture);

}  // namespace pelko::notifications
