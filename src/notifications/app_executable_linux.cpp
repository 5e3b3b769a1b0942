// Finding an application's program on Linux: executable files and desktop
// entries.
#include <gio/gdesktopappinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "notifications/app_executable.hpp"

namespace pelko::notifications {
namespace {

// Answers three questions about the running system: whether a path is a program this process may
// run, what an environment variable holds, and which program a desktop entry starts. The three
// functions are bundled into one probe, which a search such as find_program takes as an argument.
// A failed question gives false or none.
bool is_executable_file(const std::filesystem::path& path) {
  struct stat info {};
  // The regular-file test is needed because X_OK also succeeds on a directory that may be entered.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> env(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr || value[0] == '\0') return std::nullopt;
  return std::string(value);
}

std::optional<std::string> desktop_entry_program(std::string_view id) {
  const std::string file = std::string(id) + ".desktop";
  GDesktopAppInfo* info = g_desktop_app_info_new(file.c_str());
  if (info == nullptr) return std::nullopt;
  std::optional<std::string> program;
  if (const char* executable = g_app_info_get_executable(G_APP_INFO(info));
      executable != nullptr && executable[0] != '\0') {
    program = executable;
  }
  // The text of executable belongs to info, so it is copied into program before this.
  g_object_unref(info);
  return program;
}

}  // namespace

const ExecutableProbe& system_executable_probe() {
  static const ExecutableProbe probe{is_executable_file, env, desktop_entry_program};
  return probe;
}

}  // namespace pelko::notifications
