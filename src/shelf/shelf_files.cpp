// Opening a shelf file, or showing it in the file manager.
#include "shelf/shelf_files.hpp"

#include <sys/stat.h>

#include <filesystem>

#include "core/os_error.hpp"
#include "core/text.hpp"
#include "platform/xdg/default_app.hpp"
#include "platform/xdg/file_manager.hpp"

namespace pelko::shelf {
namespace {

using platform::xdg::LaunchError;

// The codes the page has always been told: 31 for a type without an
// application, 27 for an association whose application does not start.
constexpr int kNoAssociationCode = 31;
constexpr int kAssociationBrokenCode = 27;

std::string open_failure_text(const LaunchError& error) {
  const int code =
      error.kind == LaunchError::Kind::NoAssociation ? kNoAssociationCode : kAssociationBrokenCode;
  return "Failed to open file (code " + std::to_string(code) + ")";
}

}  // namespace

Expected<std::string> existing_shelf_path(std::string_view path) {
  const std::string trimmed(trim_unicode(path));
  if (trimmed.empty()) return fail("Empty path");
  struct stat info;
  if (::stat(trimmed.c_str(), &info) != 0) return fail("File no longer exists");
  return trimmed;
}

Expected<void> open_shelf_file(std::string_view path) {
  auto file = existing_shelf_path(path);
  if (!file) return fail(file.error());
  if (auto opened = platform::xdg::open_with_default_app(*file); !opened) {
    return fail(open_failure_text(opened.error()));
  }
  return {};
}

void reveal_shelf_file(std::string_view path, std::function<void(Expected<void>)> done) {
  auto file = existing_shelf_path(path);
  if (!file) return done(fail(file.error()));
  auto target = std::filesystem::absolute(*file);
  if (!target.has_filename()) target = target.parent_path();  // "/a/folder/"
  platform::xdg::show_in_file_manager(*file, [folder = target.parent_path().string(),
                                              done = std::move(done)](Expected<void> shown) {
    if (shown) return done({});
    // No file manager on the bus (or it refused): its folder at least.
    if (auto opened = platform::xdg::open_with_default_app(folder); !opened) {
      return done(fail(os_error_text(opened.error().error_number)));
    }
    done({});
  });
}

}  // namespace pelko::shelf
