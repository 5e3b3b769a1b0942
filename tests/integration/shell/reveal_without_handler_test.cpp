// Revealing a file on a desktop with no file manager on the bus and no
// application for folders: nothing can show it, and the page is told why in
// the system's words. Its own process, since GIO reads the XDG folders once.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "shelf/shelf_files.hpp"
#include "support/bus_service.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"

namespace pelko::shelf {
namespace {

using namespace std::chrono_literals;

TEST(RevealWithoutHandler, RejectsWithTheSystemsErrorText) {
  testing::TempDir root;
  // No desktop entries and no default applications anywhere GIO looks.
  for (const char* name :
       {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
    ::setenv(name, (root.path() / name).c_str(), 1);
  }
  const auto note = root.path() / "note.txt";
  std::ofstream(note) << "x";

  std::optional<Expected<void>> result;
  reveal_shelf_file(note.string(), [&](Expected<void> done) { result = std::move(done); });
  ASSERT_TRUE(
      testing::run_main_loop_until([&] { return result.has_value(); }, pelko::testing::kDeadline));
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error(), "No such file or directory (os error 2)");
}

}  // namespace
}  // namespace pelko::shelf
