// Start at log-in: the autostart entry written for the running executable.
#include "autostart/autostart.hpp"

#include <linux/limits.h>
#include <unistd.h>

#include <cerrno>

#include "core/os_error.hpp"
#include "core/text.hpp"
#include "platform/xdg/autostart.hpp"
#include "platform/xdg/base_dirs.hpp"

namespace pelko::autostart {
namespace {

// Keeps the start at log-in setting as an entry under the user's configuration folder: its
// presence is the answer, and setting it writes or removes it. Enabling first reads /proc/self/exe
// for the path to write, and each failure returns before the next step.
Expected<std::string> own_executable_path() {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer);
  if (length < 0) return fail(os_error_text(errno));
  // readlink cuts a long path silently and adds no terminator, so a result of exactly PATH_MAX
  // bytes may be incomplete and is refused.
  if (static_cast<std::size_t>(length) == sizeof buffer) return fail(os_error_text(ENAMETOOLONG));
  // Desktop entries are UTF-8 text.
  return lossy_utf8(std::string_view(buffer, static_cast<std::size_t>(length)));
}

}  // namespace

bool get_autostart() {
  auto config_home = platform::xdg::user_config_home();
  return config_home && platform::xdg::autostart_entry_exists(*config_home);
}

Expected<bool> set_autostart(bool enable) {
  auto config_home = platform::xdg::user_config_home();
  if (!config_home) return fail(config_home.error());
  if (!enable) {
    if (auto removed = platform::xdg::remove_autostart_entry(*config_home); !removed) {
      return fail(removed.error());
    }
    return false;
  }
  auto program = own_executable_path();
  if (!program) return fail(program.error());
  if (auto written = platform::xdg::write_autostart_entry(*config_home, *program); !written) {
    return fail(written.error());
  }
  return true;
}

}  // namespace pelko::autostart
