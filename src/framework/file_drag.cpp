// Turning a drag's steps into the window events the handler receives.
#include "framework/file_drag.hpp"

#include <glib.h>

#include "core/text.hpp"

namespace pelko::framework {

std::vector<std::string> paths_from_uri_list(std::string_view uri_list) {
  std::vector<std::string> paths;
  const std::string text(uri_list);
  gchar** uris = g_uri_list_extract_uris(text.c_str());
  for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
    // Only local files: another scheme or another machine yields no path.
    gchar* host = nullptr;
    gchar* path = g_filename_from_uri(*uri, &host, nullptr);
    const bool local = host == nullptr || g_strcmp0(host, "localhost") == 0 ||
                       g_strcmp0(host, g_get_host_name()) == 0;
    if (path != nullptr && local) paths.push_back(lossy_utf8(path));
    g_free(path);
    g_free(host);
  }
  g_strfreev(uris);
  return paths;
}

bool FileDragTracker::enter(std::vector<std::string> paths) {
  if (paths.empty()) return false;
  active_ = true;
  sink_(DragEntered{std::move(paths)});
  return true;
}

void FileDragTracker::drop(std::vector<std::string> paths) {
  active_ = false;
  if (!paths.empty()) sink_(FilesDropped{std::move(paths)});
}

void FileDragTracker::leave() {
  if (!active_) return;
  active_ = false;
  sink_(DragLeft{});
}

}  // namespace pelko::framework
