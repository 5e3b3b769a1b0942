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

// Flatpak and snap exports are named after their application, whose entry
// runs a launcher rather than the export: the name finds it first.
DesktopEntry entry_for(const fs::path& executable) {
  const std::string name = executable.filename().string();
  if (platform::xdg::is_valid_desktop_file_id(name)) {
    if (auto* entry = g_desktop_app_info_new((name + ".desktop").c_str()))
      return DesktopEntry(entry);
  }
  GList* all = g_app_info_get_all();
  DesktopEntry chosen;
  for (GList* item = all; item != nullptr; item = item->next) {
    if (!chosen && G_IS_DESKTOP_APP_INFO(item->data) &&
        runs(G_DESKTOP_APP_INFO(item->data), executable)) {
      chosen.reset(G_DESKTOP_APP_INFO(g_object_ref(item->data)));
    }
  }
  g_list_free_full(all, g_object_unref);
  return chosen;
}

}  // namespace

std::optional<std::string> extract_exe_icon(const fs::path& executable) {
  DesktopEntry entry = entry_for(executable);
  if (!entry) return std::nullopt;
  gchar* icon = g_desktop_app_info_get_string(entry.get(), "Icon");
  if (icon == nullptr) return std::nullopt;
  auto file = platform::xdg::find_icon_file(icon, platform::xdg::icon_search_dirs(), kIconSize);
  g_free(icon);
  if (!file) return std::nullopt;

  GdkPixbuf* loaded =
      gdk_pixbuf_new_from_file_at_size(file->c_str(), kIconSize, kIconSize, nullptr);
  if (loaded == nullptr) return std::nullopt;
  std::unique_ptr<GdkPixbuf, ObjectUnref> pixbuf(loaded);
  if (gdk_pixbuf_get_colorspace(loaded) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(loaded) != 8) {
    return std::nullopt;
  }
  gsize length = 0;
  const guint8* bytes = gdk_pixbuf_read_pixels(loaded);
  length = gdk_pixbuf_get_byte_length(loaded);
  return icon_data_url({std::span<const std::uint8_t>(bytes, length), gdk_pixbuf_get_width(loaded),
                        gdk_pixbuf_get_height(loaded), gdk_pixbuf_get_rowstride(loaded),
                        gdk_pixbuf_get_n_channels(loaded)});
}

}  // namespace pelko::notifications
