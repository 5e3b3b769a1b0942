// The file shelf's open and reveal against GIO's real application lookup, a
// fake opener and a fake file manager on the sandbox's session bus.
#include "shelf/shelf_files.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

#include "integration/shell/xdg_home.hpp"
#include "support/bus_service.hpp"
#include "support/wait_until.hpp"

namespace pelko::shelf {
namespace {

using namespace std::chrono_literals;
using testing::XdgHome;

// The argument types declared here, an array of strings and a string, must match the format string
// with which the handler unpacks the call.
constexpr const char* kFileManagerXml = R"(<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

class FakeFileManager {
 public:
  explicit FakeFileManager(bool refuse)
      : service_("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", kFileManagerXml,
                 [this, refuse](const std::string&, const std::string& method, GVariant* args,
                                GError** error) -> GVariant* {
                   if (method != "ShowItems") return nullptr;
                   const gchar** uris = nullptr;
                   // This format allocates only the array; the strings still belong to args. So
                   // they are copied into shown_ and the array alone is freed. The null skips the
                   // startup id.
                   g_variant_get(args, "(^a&s&s)", &uris, nullptr);
                   std::lock_guard lock(mutex_);
                   for (auto** uri = uris; *uri != nullptr; ++uri)
                     shown_.push_back(*uri);
                   g_free(uris);
                   // The URIs are recorded before the refusal, so a test can see that a refusing
                   // manager was asked at all.
                   if (refuse) {
                     g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "cannot show");
                     return nullptr;
                   }
                   return g_variant_new("()");
                 }) {
    // Waiting here keeps a reveal from running before the name is on the bus, where it would take
    // the fallback. EXPECT is used because a constructor cannot hold a fatal assertion.
    EXPECT_TRUE(service_.wait_until_owned(5s));
  }
  std::vector<std::string> shown() {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> shown_;
  // Declared last, so the list and its mutex exist before the handler can run and outlive the
  // service.
  testing::BusService service_;
};

class ShelfFiles : public ::testing::Test {
 protected:
  // The home is shared by the tests of this process, so each one starts by forgetting earlier
  // launches and restoring the opener's working directory, which some tests delete.
  void SetUp() override {
    home.clear_opened();
    std::filesystem::create_directories(home.opener_workdir());
    std::filesystem::create_directories(files);
  }
  std::filesystem::path write(const std::string& name, const std::string& content) {
    const auto file = files / name;
    std::ofstream(file, std::ios::binary) << content;
    return file;
  }
  // Waits on the main loop for the callback's result; at the deadline the test fails and gets "no
  // answer".
  Expected<void> reveal(const std::string& path) {
    std::optional<Expected<void>> result;
    reveal_shelf_file(path, [&](Expected<void> done) { result = std::move(done); });
    EXPECT_TRUE(testing::run_main_loop_until([&] { return result.has_value(); },
                                             pelko::testing::kDeadline));
    return result.value_or(fail("no answer"));
  }

  XdgHome& home = XdgHome::get();
  // The blank in the folder's name puts a character that URIs must escape into every path used
  // here.
  std::filesystem::path files = home.root() / "shelf files";
};

TEST_F(ShelfFiles, OpenHandsTheTrimmedPathToTheDefaultApplication) {
  const auto note = write("my note \xC3\xBC #1.txt", "hello there\n");
  // U+3000 is a blank outside ASCII, so trimming only ASCII blanks would leave the path wrong.
  ASSERT_TRUE(open_shelf_file("\u3000 " + note.string() + " \n")) << "the opener should start";
  EXPECT_EQ(home.opened(1), std::vector<std::string>{note.string()}) << "a path, never a URL";

  // Folders open too.
  ASSERT_TRUE(open_shelf_file(files.string()));
  EXPECT_EQ(home.opened(2).back(), files.string());
}

TEST_F(ShelfFiles, OpenWithoutAnApplicationForTheType) {
  // The length is given because the data starts with a zero byte; without it the string would end
  // there and the file would be empty.
  const auto blob = write("data.pelkobin", std::string("\x00\x01\x02\xFE\xFF\x00\x10", 7));
  auto opened = open_shelf_file(blob.string());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Failed to open file (code 31)");
}

TEST_F(ShelfFiles, OpenWhenTheApplicationCannotStart) {
  const auto note = write("note.txt", "text\n");
  // The application is still found, but it cannot be started without its working directory. That
  // is why the code is 27 here and 31 when no application is found.
  std::filesystem::remove_all(home.opener_workdir());
  auto opened = open_shelf_file(note.string());
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "Failed to open file (code 27)");
}

TEST_F(ShelfFiles, RevealAsksTheFileManagerForTheFilesUri) {
  FakeFileManager file_manager(false);
  // The name holds a literal "%20", whose percent sign must itself be escaped: the URI ends in
  // "a%20b%20%2520%20%23.txt".
  const auto note = write("a b %20 #.txt", "x");
  ASSERT_TRUE(reveal(" " + note.string() + " "));
  gchar* uri = g_filename_to_uri(note.c_str(), nullptr, nullptr);
  EXPECT_EQ(file_manager.shown(), std::vector<std::string>{uri});
  g_free(uri);
  // Allows 300 ms for a folder that should not open, as a launch might show up late.
  EXPECT_TRUE(home.opened(1, 300ms).empty()) << "no folder opened besides";
}

TEST_F(ShelfFiles, RevealFallsBackToOpeningTheFolder) {
  const auto note = write("note.txt", "x");
  // No file manager on the bus.
  ASSERT_TRUE(reveal(note.string()));
  EXPECT_EQ(home.opened(1), std::vector<std::string>{files.string()});

  // A file manager that refuses.
  home.clear_opened();
  // The earlier launch was cleared above; otherwise it would pass for the one expected after this
  // refusal.
  FakeFileManager refusing(true);
  ASSERT_TRUE(reveal(note.string()));
  EXPECT_EQ(refusing.shown().size(), 1u);
  EXPECT_EQ(home.opened(1), std::vector<std::string>{files.string()});
}

TEST_F(ShelfFiles, RevealReportsTheSystemsTextWhenNothingStarts) {
  const auto note = write("note.txt", "x");
  // With no file manager on the bus and an opener that cannot start, both ways to reveal fail.
  // Unlike open with its numeric code, reveal passes on the system's text.
  std::filesystem::remove_all(home.opener_workdir());
  auto revealed = reveal(note.string());
  ASSERT_FALSE(revealed);
  EXPECT_EQ(revealed.error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pelko::shelf
