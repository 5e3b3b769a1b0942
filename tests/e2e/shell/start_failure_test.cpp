// The real program when it cannot start: no display, and a start-up log it must not
// write.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/child_process.hpp"
#include "support/wait_until.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Starts the program where it cannot open a display: it ends with code 101
// after writing its report to the start-up log in tmp.
void start_without_display(const testing::TempDir& tmp) {
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"DISPLAY", std::nullopt},
                                                        {"WAYLAND_DISPLAY", std::nullopt},
                                                        {"TMPDIR", tmp.path().string()},
                                                        {"XDG_DATA_HOME", tmp.path().string()}});
  EXPECT_EQ(pelko.wait_for_exit(pelko::testing::kDeadline), 101);
}

TEST(StartFailure, NoDisplayExits101WithThePanicReportInTheLog) {
  testing::TempDir tmp;
  const auto log = tmp.path() / "pelko_startup.log";
  std::ofstream(log) << "stale content";
  start_without_display(tmp);
  const std::string content = read_file(log);
  EXPECT_EQ(content.rfind("PANIC: \"panicked at ", 0), 0u) << content;
  EXPECT_NE(content.find("error while running pelko application: "), std::string::npos);
  EXPECT_EQ(content.find("RUN ERROR: "), std::string::npos);
  EXPECT_NE(content.find("\nLocation: "), std::string::npos);
  EXPECT_NE(content.find("\nBacktrace: "), std::string::npos);
}

TEST(StartFailure, ALogThatIsAHardLinkToAnotherFileIsNotWritten) {
  testing::TempDir tmp;
  const auto users_file = tmp.path() / "thesis.txt";
  std::ofstream(users_file) << "three years of work";
  std::filesystem::create_hard_link(users_file, tmp.path() / "pelko_startup.log");
  start_without_display(tmp);
  EXPECT_EQ(read_file(users_file), "three years of work");
}

}  // namespace
}  // namespace pelko
