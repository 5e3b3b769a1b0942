#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "shell/single_copy.hpp"
#include "support/child_process.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;
using testing::ChildProcess;

// Copies of /bin/sleep under several names, really running: only the exact
// program names are ended. The pass is limited to the processes started here
// so that it cannot touch anything else on the machine.
TEST(SingleCopyProcesses, EndsExactlyTheCopiesByName) {
  testing::TempDir dir;
  const std::vector<std::pair<std::string, bool>> names = {
      {"pelko", true}, {"PELKO.EXE", true}, {"pelko-helper", false}, {"pelko.exe.bak", false}};
  std::vector<std::unique_ptr<ChildProcess>> children;
  for (const auto& [name, ended] : names) {
    const fs::path copy = dir.path() / name;
    fs::copy_file("/bin/sleep", copy);
    children.push_back(std::make_unique<ChildProcess>(std::vector<std::string>{copy, "60"}));
  }
  std::vector<pid_t> ours;
  for (auto& child : children)
    ours.push_back(child->pid());

  // Wait until every child shows its own name (after exec).
  auto listed = [&] {
    std::vector<ProcessEntry> out;
    for (auto& entry : list_own_processes()) {
      if (std::find(ours.begin(), ours.end(), entry.pid) != ours.end()) out.push_back(entry);
    }
    return out;
  };
  for (int attempt = 0; attempt < 100 && listed().size() < names.size(); ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto entries = listed();
    if (std::none_of(entries.begin(), entries.end(),
                     [](const ProcessEntry& e) { return e.name == "sleep"; })) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

  end_other_copies(1, listed, [](pid_t pid) { end_process(pid, 1500); });

  for (std::size_t i = 0; i < names.size(); ++i) {
    const bool ended = names[i].second;
    EXPECT_EQ(children[i]->wait_for_exit(std::chrono::milliseconds(ended ? 2000 : 200)).has_value(),
              ended)
        << names[i].first;
  }
}

}  // namespace
}  // namespace pelko::shell
