// Which processes count as other copies of the program.
#include "shell/single_copy.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pelko::shell {
namespace {

TEST(SingleCopy, OnlyExactNamesAreTheProgramsOwn) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"pelko", true},         {"PELKO.EXE", true},      {"Pelko.exe", true},
      {"pelko-helper", false}, {"pelko.exe.bak", false}, {"mypelko", false},
      {" pelko", false},       {"pelko.ex", false},      {"", false},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_EQ(is_copy_name(name), expected) << name;
  }
}

TEST(SingleCopy, NeitherItselfNorItsAncestorsAreEnded) {
  const pid_t own = 100;
  // 1 (init) > 10 (a launcher named pelko) > 50 (a shell named pelko) > 100;
  // 20 and 60 are copies elsewhere, 30 a child of this process's launcher.
  const std::vector<ProcessEntry> processes = {
      {1, 0, "systemd"}, {10, 1, "pelko"},      {20, 1, "pelko"},   {30, 10, "pelko"},
      {50, 10, "PELKO"}, {60, 50, "pelko.exe"}, {own, 50, "pelko"}, {70, own, "pelko"},
  };
  EXPECT_EQ(other_copies(processes, own), (std::vector<pid_t>{20, 30, 60, 70}));
  // A parent link that loops is walked once.
  EXPECT_EQ(other_copies({{5, 6, "pelko"}, {6, 5, "pelko"}, {7, 5, "pelko"}}, 7),
            std::vector<pid_t>{});
}

TEST(SingleCopy, PassRunsOnlyWithoutArguments) {
  const pid_t own = ::getpid();
  auto list = [&] {
    return std::vector<ProcessEntry>{
        {own + 1, 1, "pelko"}, {own, 1, "pelko"}, {own + 2, 1, "PELKO.EXE"}};
  };
  std::vector<pid_t> ended;
  end_other_copies(2, list, [&](pid_t pid) { ended.push_back(pid); });
  EXPECT_TRUE(ended.empty());
  end_other_copies(1, list, [&](pid_t pid) { ended.push_back(pid); });
  EXPECT_EQ(ended, (std::vector<pid_t>{own + 1, own + 2}));  // in listing order
}

}  // namespace
}  // namespace pelko::shell
