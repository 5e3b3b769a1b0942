#pragma once
// Opening a file with the user's default application for its content type,
// as the desktop's file manager would on a double click.
#include <expected>
#include <string>

namespace pelko::platform::xdg {

struct LaunchError {
  enum class Kind { NoAssociation, LaunchFailed };
  Kind kind;
  // The system's error number for it: ENOENT when no application is
  // associated, as for a program that is not there.
  int error_number;
};

// The file (or folder) goes to the application as a file, never as a URL, and
// the application starts from its argument vector, never through a shell.
std::expected<void, LaunchError> open_with_default_app(const std::string& path);

}  // namespace pelko::platform::xdg
