// Reading a track's artwork from a local file into a data URL.
#include "media/mpris_artwork.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <span>
#include <vector>

#include "core/base64.hpp"

namespace pelko::media {
namespace {

constexpr std::string_view kDataUrlPrefix = "data:image/jpeg;base64,";

std::optional<std::string> local_path(std::string_view art_url) {
  if (!art_url.starts_with("file://")) return {};
  const std::string url(art_url);
  gchar* hostname = nullptr;
  gchar* path = g_filename_from_uri(url.c_str(), &hostname, nullptr);
  const bool local = hostname == nullptr || std::string_view(hostname) == "localhost";
  g_free(hostname);
  if (path == nullptr) return {};
  std::string out(path);
  g_free(path);
  if (!local) return {};
  return out;
}

// Reads exactly size bytes; false when the file ends early or a read fails.
bool read_exactly(int fd, std::span<std::uint8_t> buffer) {
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = read(fd, buffer.data() + done, buffer.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    done += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::string> artwork_data_url(std::string_view art_url) {
  const auto path = local_path(art_url);
  if (!path) return {};
  // Non-blocking, so naming a FIFO cannot hang the poller; fstat then turns
  // away everything that is not a regular file.
  const int fd = open(path->c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return {};
  std::optional<std::string> url;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 1 &&
      static_cast<std::uint64_t>(info.st_size) <= kMaxArtworkBytes) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(info.st_size));
    if (read_exactly(fd, bytes)) {
      std::string data(kDataUrlPrefix);
      append_base64(data, bytes);
      url = std::move(data);
    }
  }
  close(fd);
  return url;
}

}  // namespace pelko::media
