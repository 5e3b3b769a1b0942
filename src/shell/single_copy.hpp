#pragma once
// Ending other running copies of the program when it starts without arguments.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace pelko::shell {

struct ProcessEntry {
  pid_t pid = 0;
  std::string name;  // the executable's name as the system reports it
};

// True when the entry is another running copy: its lower-cased name is
// exactly "pelko" or "pelko.exe" and it is not this process.
bool is_other_copy(const ProcessEntry& entry, pid_t own_pid);

// Processes of the current user, from /proc (name from comm).
std::vector<ProcessEntry> list_own_processes(const std::string& proc_root = "/proc");

// Kills the process and waits for it to end, at most timeout_ms.
void end_process(pid_t pid, int timeout_ms);

// The whole pass: with exactly one argument (the program path), every other
// copy is ended, one after the other.
void end_other_copies(int argc, const std::function<std::vector<ProcessEntry>()>& list_processes,
                      const std::function<void(pid_t)>& end);
void end_other_copies(int argc);

}  // namespace pelko::shell
