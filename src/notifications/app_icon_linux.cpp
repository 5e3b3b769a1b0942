// An application's icon on Linux: desktop entries, icon folders and picture
// files.
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gdesktopappinfo.h>

#include <memory>
#include <system_error>

#include "notifications/app_executable.hpp"
#include "notifications/app_icon.hpp"
#include "platform/xdg/desktop_file_id.hpp"
#include "platform/xdg/icon_lookup.hpp"

namespace pelko::notifications {
namespace {

namespace fs = std::filesystem;

constexpr int kIconSize = 16;
// A picture file larger than this is no icon: decoding it would cost far
// more than a 16 × 16 picture is worth.
constexpr std::uintmax_t kMaxIconFileBytes = 8 * 1024 * 1024;

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using DesktopEntry = std::unique_ptr<GDesktopAppInfo, ObjectUnref>;

bool same_file(const fs::path& a, const fs::path& b) {
  std::error_code error;
  return a == b || fs::equivalent(a, b, error);
}

bool runs(GDesktopAppInfo* entry, const fs::path& executable) {
  const char* program = g_app_info_get_executable(G_APP_INFO(entry));
  if (program == nullptr) return false;
  auto found = find_program(program, system_executable_probe());
  return found && same_file(*found, executable);
}

std::optional<std::string> icon_value(GDesktopAppInfo* entry) {
  gchar* icon = g_desktop_app_info_get_string(entry, "Icon");
  if (icon == nullptr) return std::nullopt;
  std::string value(icon);
  g_free(icon);
  return value;
}

std::optional<std::string> icon_of_entry(const std::string& id) {
  GDesktopAppInfo* entry = g_desktop_app_info_new((id + ".desktop").c_str());
  if (entry == nullptr) return std::nullopt;
  DesktopEntry owned(entry);
  return icon_value(entry);
}

// Flatpak and snap exports are named after their application, whose entry
// runs a launcher rather than the export: the name finds it first. Several
// entries running one program (a launcher such as flatpak or env) name no
// single application unless they agree on the icon.
std::optional<std::string> icon_value_for(const fs::path& executable) {
  const std::string name = executable.filename().string();
  if (platform::xdg::is_valid_desktop_file_id(name)) {
    if (auto icon = icon_of_entry(name)) return icon;
  }
  GList* all = g_app_info_get_all();
  std::optional<std::string> chosen;
  bool ambiguous = false;
  for (GList* item = all; item != nullptr; item = item->next) {
    if (!G_IS_DESKTOP_APP_INFO(item->data) || !runs(G_DESKTOP_APP_INFO(item->data), executable))
      continue;
    auto icon = icon_value(G_DESKTOP_APP_INFO(item->data));
    if (!icon) continue;
    if (chosen && *chosen != *icon) ambiguous = true;
    chosen = std::move(icon);
  }
  g_list_free_full(all, g_object_unref);
  if (ambiguous) return std::nullopt;
  return chosen;
}

std::optional<std::string> picture_of_file(const fs::path& file) {
  GdkPixbuf* loaded = gdk_pixbuf_new_from_file_at_size(file.c_str(), kIconSize, kIconSize, nullptr);
  if (loaded == nullptr) return std::nullopt;
  std::unique_ptr<GdkPixbuf, ObjectUnref> pixbuf(loaded);
  if (gdk_pixbuf_get_colorspace(loaded) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(loaded) != 8) {
    return std::nullopt;
  }
  return icon_data_url({std::span<const std::uint8_t>(gdk_pixbuf_read_pixels(loaded),
                                                      gdk_pixbuf_get_byte_length(loaded)),
                        gdk_pixbuf_get_width(loaded), gdk_pixbuf_get_height(loaded),
                        gdk_pixbuf_get_rowstride(loaded), gdk_pixbuf_get_n_channels(loaded)});
}

std::optional<std::string> picture_of(const std::string& icon) {
  auto file = platform::xdg::find_icon_file(icon, platform::xdg::icon_search_dirs(), kIconSize);
  if (!file) return std::nullopt;
  return picture_of_file(*file);
}

}  // namespace

std::optional<std::string> load_named_icon(std::string_view icon) {
  std::string text(icon);
  if (text.starts_with("file://")) {
    gchar* path = g_filename_from_uri(text.c_str(), nullptr, nullptr);
    if (path == nullptr) return std::nullopt;
    text = path;
    g_free(path);
  }
  if (text.starts_with('/')) {
    std::error_code error;
    if (!fs::is_regular_file(text, error) || fs::file_size(text, error) > kMaxIconFileBytes)
      return std::nullopt;
    return picture_of_file(text);
  }
  // A name, never a relative path into some folder.
  if (text.find('/') != std::string::npos) return std::nullopt;
  return picture_of(text);
}

std::optional<std::string> extract_exe_icon(const fs::path& executable) {
  auto icon = icon_value_for(executable);
  if (!icon) return std::nullopt;
  return picture_of(*icon);
}

std::optional<std::string> extract_app_icon(std::string_view aumid, const fs::path& executable) {
  if (platform::xdg::is_valid_desktop_file_id(aumid)) {
    if (auto icon = icon_of_entry(std::string(aumid))) return picture_of(*icon);
  }
  return extract_exe_icon(executable);
}

}  // namespace pelko::notifications
