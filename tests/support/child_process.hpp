#pragma once
// Starting and ending real child processes in tests.
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>
#include "support/wait_until.hpp"

namespace pelko::testing {

class ChildProcess {
 public:
  // argv[0] is the program path; env entries are added to (or, with a null
  // value, removed from) the current environment.
  ChildProcess(std::vector<std::string> argv,
               const std::map<std::string, std::optional<std::string>>& env = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool running();
  // The exit code (128 + signal for a signal), or none after the timeout.
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);
  void kill(int signal = SIGKILL);

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

// Runs a program (argv[0] its path) to its end and answers what it wrote to
// standard output; none when it failed or did not end within the timeout.
std::optional<std::string> run_for_output(
    const std::vector<std::string>& argv,
    std::chrono::milliseconds timeout = pelko::testing::kDeadline);

// Runs xdotool with the arguments; answers whether it succeeded.
inline bool xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "/usr/bin/xdotool");
  return run_for_output(args).has_value();
}

// A fresh directory removed at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace pelko::testing
