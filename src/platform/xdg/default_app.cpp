#include "platform/xdg/default_app.hpp"

#include <gio/gio.h>

#include <memory>

namespace pelko::platform::xdg {
namespace {

template <class T>
struct GObjectDeleter {
  void operator()(T* object) const {
    if (object != nullptr) g_object_unref(object);
  }
};
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

std::unexpected<LaunchError> launch_failure(GError* error) {
  std::string text = error != nullptr ? error->message : "the application did not start";
  g_clear_error(&error);
  return std::unexpected(LaunchError{LaunchError::Kind::LaunchFailed, std::move(text)});
}

}  // namespace

std::expected<void, LaunchError> open_with_default_app(const std::string& path) {
  GObjectPtr<GFile> file(g_file_new_for_path(path.c_str()));
  GError* error = nullptr;
  GObjectPtr<GFileInfo> info(g_file_query_info(file.get(), G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                               G_FILE_QUERY_INFO_NONE, nullptr, &error));
  if (!info) return launch_failure(error);
  const char* content_type = g_file_info_get_content_type(info.get());
  if (content_type == nullptr) content_type = "application/octet-stream";

  GObjectPtr<GAppInfo> app(g_app_info_get_default_for_type(content_type, FALSE));
  if (!app) {
    return std::unexpected(LaunchError{LaunchError::Kind::NoAssociation,
                                       std::string("no application opens ") + content_type});
  }
  GList files = {file.get(), nullptr, nullptr};
  if (!g_app_info_launch(app.get(), &files, nullptr, &error)) return launch_failure(error);
  return {};
}

}  // namespace pelko::platform::xdg
