// Artwork files: only local regular files within the size bound are read.
#include "media/mpris_artwork.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>

#include "support/child_process.hpp"

namespace pelko::media {
namespace {

// Turns files in a temporary directory into file URLs and checks which of them come back as a data
// URL and which are refused. GLib builds the URLs so that spaces and accents are percent-encoded.
// Refusal is always an empty optional, whether the cause is the URL's form, the kind of file or
// its size.
std::string file_url(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out(uri);
  g_free(uri);
  return out;
}

// A file of size bytes without writing them (holes read as zeros).
std::filesystem::path sized_file(const std::filesystem::path& path, off_t size) {
  // Truncating lets the size test reuse one file name for every size.
  const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(ftruncate(fd, size), 0);
  close(fd);
  return path;
}

struct Artwork : ::testing::Test {
  testing::TempDir dir;
};

// The six PNG bytes become eight base64 characters, yet the type still says JPEG: the content
// isn't inspected. The second URL adds the host localhost and leaves the space and the accent
// unencoded.
TEST_F(Artwork, ALocalFileBecomesAJpegDataUrlWhateverItHolds) {
  const auto path = dir.path() / "cover art é.png";
  std::ofstream(path, std::ios::binary) << "\x89PNG\r\n";
  EXPECT_EQ(artwork_data_url(file_url(path)), "data:image/jpeg;base64,iVBORw0K");
  EXPECT_EQ(artwork_data_url("file://localhost" + path.string()),
            "data:image/jpeg;base64,iVBORw0K");
}

// Both ends are exclusive: an empty file and one of exactly 5'000'000 bytes are refused.
TEST_F(Artwork, SizeBounds) {
  const std::pair<off_t, bool> cases[] = {
      {0, false}, {1, true}, {4'999'999, true}, {5'000'000, false}};
  for (const auto& [size, read] : cases) {
    const auto url = file_url(sized_file(dir.path() / "art", size));
    const auto data = artwork_data_url(url);
    EXPECT_EQ(data.has_value(), read) << size;
    if (data && size == 4'999'999) {
      // The prefix has 23 characters. Base64 writes 4 characters per started group of 3 bytes:
      // 4'999'999 bytes make 1'666'667 groups, so 6'666'668 characters.
      EXPECT_EQ(data->size(), 23u + 6'666'668u);
    }
  }
}

TEST_F(Artwork, NothingButRegularLocalFiles) {
  const auto fifo = dir.path() / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // This file exists and is readable, so the otherhost URL and the bare path below are refused for
  // their form and not because nothing is there.
  const auto real = dir.path() / "real.jpg";
  std::ofstream(real) << "jpeg";
  const std::string refused[] = {
      file_url(fifo),  // would block a plain open
      "file:///dev/zero",
      file_url(dir.path()),
      file_url(dir.path() / "missing.jpg"),
      "http://example.com/a.jpg",
      "https://example.com/a.jpg",
      "data:image/png;base64,AAAA",
      "file://otherhost" + real.string(),
      real.string(),  // a path, not a URL
      "",
  };
  for (const auto& url : refused)
    EXPECT_EQ(artwork_data_url(url), std::nullopt) << url;
}

}  // namespace
}  // namespace pelko::media
