// Writing the start-up log safely, and the panic hook that fills it.
#include "startup_log/startup_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/panic.hpp"

namespace pelko::startup_log {

std::filesystem::path startup_log_path() {
  const char* tmp = std::getenv("TMPDIR");
  std::filesystem::path dir = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
  return dir / "pelko_startup.log";
}

void write_startup_log(std::string_view text, LogWrite mode, const std::filesystem::path& path) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK |
                    (mode == LogWrite::Append ? O_APPEND : 0);
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return;
  struct stat info {};
  // Someone else's file, a device planted under our name, or a hard link to
  // one of the user's files (a second name for it) is left alone.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
      info.st_nlink != 1) {
    ::close(fd);
    return;
  }
  if (mode == LogWrite::Replace && ::ftruncate(fd, 0) != 0) {
    ::close(fd);
    return;
  }
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

void log_step(std::string_view step) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char stamp[32] = "?";
  if (::localtime_r(&now, &local) != nullptr) {
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  }
  write_startup_log("[" + std::string(stamp) + "] " + std::string(step) + "\n", LogWrite::Append);
}

void install_startup_log_panic_hook() {
  set_panic_hook([](const PanicInfo& info) {
    write_startup_log(format_panic_report(info, capture_backtrace()), LogWrite::Replace);
  });
  install_terminate_handler();
}

}  // namespace pelko::startup_log
