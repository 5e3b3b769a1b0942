// Opening a file with its default application through GIO.
#include "platform/xdg/default_app.hpp"

#include <gio/gio.h>

#include <cerrno>
#include <memory>
#include <utility>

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

// GLib reports a failed start by its own codes, each standing for an errno.
constexpr std::pair<int, int> kSpawnErrorNumbers[] = {
    {G_SPAWN_ERROR_ACCES, EACCES},
    {G_SPAWN_ERROR_PERM, EPERM},
    {G_SPAWN_ERROR_TOO_BIG, E2BIG},
    {G_SPAWN_ERROR_NOEXEC, ENOEXEC},
    {G_SPAWN_ERROR_NAMETOOLONG, ENAMETOOLONG},
    {G_SPAWN_ERROR_NOENT, ENOENT},
    {G_SPAWN_ERROR_NOMEM, ENOMEM},
    {G_SPAWN_ERROR_NOTDIR, ENOTDIR},
    {G_SPAWN_ERROR_LOOP, ELOOP},
    {G_SPAWN_ERROR_TXTBUSY, ETXTBSY},
    {G_SPAWN_ERROR_IO, EIO},
    {G_SPAWN_ERROR_NFILE, ENFILE},
    {G_SPAWN_ERROR_MFILE, EMFILE},
    {G_SPAWN_ERROR_INVAL, EINVAL},
    {G_SPAWN_ERROR_ISDIR, EISDIR},
    {G_SPAWN_ERROR_LIBBAD, ELIBBAD},
    // The entry's working folder (Path=): GLib keeps the errno only in its
    // message, and a folder that is gone is what makes it fail.
    {G_SPAWN_ERROR_CHDIR, ENOENT},
};

// The errno a failure stands for; EIO for one that names none.
int error_number_of(const GError* error) {
  if (error != nullptr && error->domain == G_SPAWN_ERROR) {
    for (const auto& [code, error_number] : kSpawnErrorNumbers) {
      if (error->code == code) return error_number;
    }
  }
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NOT_FOUND)) return ENOENT;
  if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED)) return EACCES;
  return EIO;
}

std::unexpected<LaunchError> launch_failure(GError* error) {
  const int error_number = error_number_of(error);
  g_clear_error(&error);
  return std::unexpected(LaunchError{LaunchError::Kind::LaunchFailed, error_number});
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
  if (!app) return std::unexpected(LaunchError{LaunchError::Kind::NoAssociation, ENOENT});
  GList files = {file.get(), nullptr, nullptr};
  if (!g_app_info_launch(app.get(), &files, nullptr, &error)) return launch_failure(error);
  return {};
}

}  // namespace pelko::platform::xdg
