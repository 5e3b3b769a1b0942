#pragma once
// Ending other running copies of the program when it starts without arguments.
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pelko::shell {

struct ProcessEntry {
  pid_t pid = 0;
  pid_t parent = 0;
  // The executable's file name; empty for processes of other users and for
  // those whose executable cannot be read.
  std::string name;
};

// True for the program's own names: the lower-cased name is exactly "pelko"
// or "pelko.exe".
bool is_copy_name(std::string_view name);

// The copies to end, in listing order: processes named as the program, never
// this process itself nor one of its ancestors (a launcher that started it
// without handing over its process, under the program's name).
std::vector<pid_t> other_copies(const std::vector<ProcessEntry>& processes, pid_t own_pid);

// Every process from /proc, named by its executable when it is the current
// user's.
std::vector<ProcessEntry> list_processes(const std::string& proc_root = "/proc");

// Asks the process to end (SIGTERM), so it can close as its window's close
// does; one that has not ended after timeout_ms is killed (SIGKILL).
void end_process(pid_t pid, int timeout_ms);

// The whole pass: with exactly one argument (the program path), every other
// copy is ended, one after the other.
void end_other_copies(int argc, const std::function<std::vector<ProcessEntry>()>& list,
                      const std::function<void(pid_t)>& end);
void end_other_copies(int argc);

}  // namespace pelko::shell
