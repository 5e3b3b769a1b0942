// Writing and removing the autostart entry.
#include "platform/xdg/autostart.hpp"

#include <unistd.h>

#include <cerrno>

#include "core/os_error.hpp"
#include "core/private_dirs.hpp"
#include "platform/xdg/atomic_file.hpp"
#include "platform/xdg/desktop_entry.hpp"

namespace pelko::platform::xdg {

// Builds, checks, writes and removes the one file that stands for starting at log-in. The path
// function is shared by the check, the write and the removal, so they agree on the file. No state
// is kept in memory: each call goes to the disk.
std::filesystem::path autostart_entry_path(const std::filesystem::path& config_home) {
  return config_home / "autostart" / "pelko.desktop";
}

std::string autostart_entry_text(std::string_view program_path) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Pelko\n"
         "Comment=Living Desktop Pet\n"
         "Exec=" +
         exec_value_for(program_path) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

bool autostart_entry_exists(const std::filesystem::path& config_home) {
  std::error_code ignored;
  // The error_code overload does not throw on file system errors; a missing entry, a folder or an
  // unreadable path reads as false.
  return std::filesystem::is_regular_file(autostart_entry_path(config_home), ignored);
}

Expected<void> write_autostart_entry(const std::filesystem::path& config_home,
                                     std::string_view program_path) {
  const auto entry = autostart_entry_path(config_home);
  // The folder must exist first, because the temporary file is created inside it.
  if (auto created = create_private_dirs(entry.parent_path()); !created) return created;
  return write_file_atomically(entry, autostart_entry_text(program_path));
}

Expected<void> remove_autostart_entry(const std::filesystem::path& config_home) {
  // ENOENT passes as success, so removing twice is harmless.
  if (::unlink(autostart_entry_path(config_home).c_str()) != 0 && errno != ENOENT) {
    return fail(os_error_text(errno));
  }
  return {};
}

}  // namespace pelko::platform::xdg
