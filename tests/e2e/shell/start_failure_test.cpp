#include <gtest/gtest.h>

#include <fstream>

#include "support/child_process.hpp"

namespace pelko {
namespace {

using namespace std::chrono_literals;

TEST(StartFailure, NoDisplayExits101WithThePanicReportInTheLog) {
  testing::TempDir tmp;
  const auto log = tmp.path() / "pelko_startup.log";
  std::ofstream(log) << "stale content";
  testing::ChildProcess pelko({PELKO_BINARY, "--e2e"}, {{"DISPLAY", std::nullopt},
                                                        {"WAYLAND_DISPLAY", std::nullopt},
                                                        {"TMPDIR", tmp.path().string()},
                                                        {"XDG_DATA_HOME", tmp.path().string()}});
  EXPECT_EQ(pelko.wait_for_exit(20s), 101);
  std::ifstream in(log);
  const std::string content{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(content.rfind("PANIC: \"panicked at ", 0), 0u) << content;
  EXPECT_NE(content.find("error while running pelko application: "), std::string::npos);
  EXPECT_EQ(content.find("RUN ERROR: "), std::string::npos);
  EXPECT_NE(content.find("\nLocation: "), std::string::npos);
  EXPECT_NE(content.find("\nBacktrace: "), std::string::npos);
}

}  // namespace
}  // namespace pelko
