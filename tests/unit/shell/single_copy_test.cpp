#include "shell/single_copy.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

namespace pelko::shell {
namespace {

TEST(SingleCopy, OnlyExactNamesOfOtherProcessesAreEnded) {
  const pid_t own = 100;
  const std::vector<std::pair<ProcessEntry, bool>> cases = {
      {{1, "pelko"}, true},          {{2, "PELKO.EXE"}, true},
      {{3, "Pelko.exe"}, true},      {{4, "pelko-helper"}, false},
      {{5, "pelko.exe.bak"}, false}, {{6, "mypelko"}, false},
      {{7, " pelko"}, false},        {{8, "pelko.ex"}, false},
      {{own, "pelko"}, false},  // never the starting process itself
  };
  for (const auto& [entry, expected] : cases) {
    EXPECT_EQ(is_other_copy(entry, own), expected) << entry.name;
  }
}

TEST(SingleCopy, PassRunsOnlyWithoutArguments) {
  const pid_t own = ::getpid();
  auto list = [&] {
    return std::vector<ProcessEntry>{{own + 1, "pelko"}, {own, "pelko"}, {own + 2, "PELKO.EXE"}};
  };
  std::vector<pid_t> ended;
  end_other_copies(2, list, [&](pid_t pid) { ended.push_back(pid); });
  EXPECT_TRUE(ended.empty());
  end_other_copies(1, list, [&](pid_t pid) { ended.push_back(pid); });
  EXPECT_EQ(ended, (std::vector<pid_t>{own + 1, own + 2}));  // in listing order
}

}  // namespace
}  // namespace pelko::shell
