#pragma once
// Processes as /proc lists them (root injectable for tests).
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace pelko::platform::procfs {

struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  char state = '?';  // 'Z' for a zombie
  uid_t uid = 0;
  std::string name;  // comm: the executable's name, at most 15 bytes
};

// Every process that can be read; entries that vanish meanwhile are skipped.
std::vector<ProcessInfo> list_processes(const std::string& proc_root = "/proc");

// One process; none when it cannot be read (it has ended, say).
std::optional<ProcessInfo> read_process(pid_t pid, const std::string& proc_root = "/proc");

// The full path of the process's executable (the target of /proc/<pid>/exe);
// none when it cannot be read, as for executable_name.
std::optional<std::string> executable_path(pid_t pid, const std::string& proc_root = "/proc");

// The file name of the process's executable (the target of /proc/<pid>/exe,
// without its folder); none when it cannot be read: another user's process,
// a kernel thread, a zombie, a process that has ended.
std::optional<std::string> executable_name(pid_t pid, const std::string& proc_root = "/proc");

// The process's name as a user knows it: the executable's file name, else
// (another user's process) its comm; empty when neither can be read.
std::string process_name(pid_t pid, const std::string& proc_root = "/proc");

// A descriptor that pins the process (never a recycled pid) and turns
// readable when it ends; -1 when the process is gone.
int open_pidfd(pid_t pid);

}  // namespace pelko::platform::procfs
