// Writing a file through a temporary file beside it and a rename.
#include "platform/xdg/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "core/os_error.hpp"

namespace pelko::platform::xdg {
namespace {

// Puts the new content in a temporary file and renames it over the target last, so a failure
// before that step leaves the old file as it was. The data is flushed before the rename, so the
// new name does not go to unwritten content.
bool write_all(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

Expected<void> write_file_atomically(const std::filesystem::path& file, std::string_view content,
                                     mode_t mode) {
  // The same folder keeps the rename within one file system: /a/b.conf gives /a/.b.conf.XXXXXX.
  std::string temp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return fail(os_error_text(errno));

  // mkostemp creates the file as 0600; fchmod sets the mode exactly, whatever the umask.
  const bool written = ::fchmod(fd, mode) == 0 && write_all(fd, content) && ::fsync(fd) == 0;
  // Saved now because close may overwrite errno.
  const int write_error = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    const int error = written ? errno : write_error;
    ::unlink(temp.c_str());
    return fail(os_error_text(error));
  }
  if (::rename(temp.c_str(), file.c_str()) != 0) {
    const int error = errno;
    ::unlink(temp.c_str());
    return fail(os_error_text(error));
  }
  return {};
}

}  // namespace pelko::platform::xdg
