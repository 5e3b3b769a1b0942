// Finding icon files in the XDG icon folders.
#include "platform/xdg/icon_lookup.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <system_error>

#include "platform/xdg/base_dirs.hpp"

namespace pelko::platform::xdg {
namespace {

namespace fs = std::filesystem;

// The order decides within one folder: with both app.svg and app.png present, app.png is returned.
constexpr std::array<std::string_view, 3> kExtensions = {".png", ".svg", ".xpm"};

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

std::optional<fs::path> icon_in(const fs::path& dir, std::string_view name) {
  for (auto extension : kExtensions) {
    // The extension is appended, not replaced: "org.example.maps" must become
    // "org.example.maps.png", while replace_extension would cut it to "org.example.png".
    fs::path candidate = dir / (std::string(name) + std::string(extension));
    if (is_file(candidate)) return candidate;
  }
  return std::nullopt;
}

// The size folders of a theme ("16x16", "scalable"), in the order of
// preference for a picture of small_size pixels.
std::vector<fs::path> size_dirs_by_preference(const fs::path& theme, int small_size) {
  struct Sized {
    int size;
    fs::path dir;
  };
  std::vector<Sized> sized;
  std::vector<fs::path> scalable;
  std::error_code error;
  // A missing theme folder sets error, so the loop body never runs and the result is empty; a
  // failure midway keeps the folders gathered so far.
  for (fs::directory_iterator it(theme, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name == "scalable") {
      scalable.push_back(it->path());
      continue;
    }
    // atoi stops at the first non-digit, so "48x48" gives 48, while a name without leading digits
    // gives 0 and is skipped.
    const int size = std::atoi(name.c_str());
    if (size > 0) sized.push_back({size, it->path()});
  }
  // Nearest at or above the wanted size first, then the larger ones, then the
  // smaller ones from the largest down: scaling down looks better than up.
  std::ranges::sort(sized, [small_size](const Sized& a, const Sized& b) {
    const bool a_big = a.size >= small_size;
    const bool b_big = b.size >= small_size;
    // For a small_size of 24, folders of 16, 22, 32 and 48 come out as 32, 48, 22, 16.
    if (a_big != b_big) return a_big;
    return a_big ? a.size < b.size : a.size > b.size;
  });
  std::vector<fs::path> dirs;
  for (auto& entry : sized)
    dirs.push_back(std::move(entry.dir));
  for (auto& dir : scalable)
    dirs.push_back(std::move(dir));
  return dirs;
}

}  // namespace

std::vector<fs::path> icon_search_dirs() {
  std::vector<fs::path> dirs;
  if (auto home = home_dir()) dirs.push_back(*home / ".icons");
  if (auto data = user_data_home()) dirs.push_back(*data / "icons");
  for (const auto& data : system_data_dirs())
    dirs.push_back(data / "icons");
  dirs.emplace_back("/usr/share/pixmaps");
  return dirs;
}

std::optional<fs::path> find_icon_file(std::string_view icon, const std::vector<fs::path>& dirs,
                                       int small_size) {
  if (icon.empty()) return std::nullopt;
  if (icon.starts_with('/')) {
    if (is_file(fs::path(icon))) return fs::path(icon);
    return std::nullopt;
  }
  // Without this a name such as "../x" would climb out of the searched folder; the test is a plain
  // substring match, so "a..b" is refused too.
  if (icon.find('/') != std::string_view::npos || icon.find("..") != std::string_view::npos)
    return std::nullopt;
  // Folder order outranks size: any size found in an earlier folder's theme wins over a better one
  // in a later folder, and the flat lookup below starts only after every theme has failed.
  for (const auto& dir : dirs) {
    for (const auto& size_dir : size_dirs_by_preference(dir / "hicolor", small_size)) {
      std::error_code error;
      for (fs::directory_iterator it(size_dir, error), end; !error && it != end;
           it.increment(error)) {
        if (auto found = icon_in(it->path(), icon)) return found;
      }
    }
  }
  for (const auto& dir : dirs) {
    if (auto found = icon_in(dir, icon)) return found;
  }
  return std::nullopt;
}

}  // namespace pelko::platform::xdg
