// Ending other copies of the program among real processes.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "shell/single_copy.hpp"
#include "support/child_process.hpp"

namespace pelko::shell {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testing::ChildProcess;

// Waits up to 5 s for ready; false at the deadline.
template <class Ready>
bool wait_until(Ready ready) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// Processes started by a test under names of its choosing, really running.
// The pass sees only them, so it cannot touch anything else on the machine.
class NamedProcesses : public ::testing::Test {
 protected:
  // Runs a copy of program, named name, with args.
  void start(const std::string& program, const std::string& name,
             const std::vector<std::string>& args) {
    const fs::path copy = dir.path() / name;
    if (!fs::exists(copy)) fs::copy_file(program, copy);
    std::vector<std::string> argv{copy};
    argv.insert(argv.end(), args.begin(), args.end());
    children.push_back(std::make_unique<ChildProcess>(argv));
    names.push_back(name);
  }

  std::vector<ProcessEntry> listed() {
    std::vector<ProcessEntry> out;
    for (auto& entry : list_processes()) {
      for (auto& child : children) {
        if (entry.pid == child->pid()) out.push_back(entry);
      }
    }
    return out;
  }

  // Once every child runs its program (after exec), under its own name.
  bool all_named() {
    auto entries = listed();
    if (entries.size() != children.size()) return false;
    for (std::size_t i = 0; i < children.size(); ++i) {
      auto found = std::find_if(entries.begin(), entries.end(),
                                [&](const ProcessEntry& e) { return e.pid == children[i]->pid(); });
      if (found == entries.end() || found->name != names[i]) return false;
    }
    return true;
  }

  void run_pass() {
    ASSERT_TRUE(wait_until([&] { return all_named(); })) << "the children never ran";
    end_other_copies(
        1, [&] { return listed(); }, [](pid_t pid) { end_process(pid, 1500); });
  }

  testing::TempDir dir;
  std::vector<std::unique_ptr<ChildProcess>> children;
  std::vector<std::string> names;
};

TEST_F(NamedProcesses, EndsExactlyTheCopiesByName) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"pelko", true}, {"PELKO.EXE", true}, {"pelko-helper", false}, {"pelko.exe.bak", false}};
  for (const auto& [name, ended] : cases)
    start("/bin/sleep", name, {"60"});
  run_pass();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const bool ended = cases[i].second;
    EXPECT_EQ(children[i]->wait_for_exit(ended ? 2000ms : 200ms).has_value(), ended)
        << cases[i].first;
  }
}

// A copy is asked to end first and can close in order; one that ignores the
// request is killed once the wait is over.
TEST_F(NamedProcesses, CopiesAreAskedToEndBeforeTheyAreKilled) {
  const auto ready = dir.path() / "ready";
  auto script = [&](const std::string& on_term, const std::string& marker) {
    return "trap '" + on_term + "' TERM; : > '" + (ready / marker).string() + "'; sleep 60 & wait";
  };
  fs::create_directory(ready);
  start("/bin/sh", "pelko", {"-c", script("exit 0", "closes")});
  start("/bin/sh", "pelko", {"-c", script("", "ignores")});
  ASSERT_TRUE(
      wait_until([&] { return fs::exists(ready / "closes") && fs::exists(ready / "ignores"); }));

  run_pass();
  EXPECT_EQ(children[0]->wait_for_exit(2s), 0) << "closed by itself";
  EXPECT_EQ(children[1]->wait_for_exit(2s), 128 + SIGKILL);
}

// An update replaces the program's file while an older copy runs: the copy's
// executable has no name left, and it is still a copy.
TEST_F(NamedProcesses, ACopyWhoseFileWasReplacedIsStillACopy) {
  start("/bin/sleep", "pelko", {"60"});
  ASSERT_TRUE(wait_until([&] { return all_named(); })) << "the child never ran";
  fs::remove(dir.path() / "pelko");
  run_pass();
  EXPECT_TRUE(children[0]->wait_for_exit(2s).has_value());
}

}  // namespace
}  // namespace pelko::shell
