// Reading processes from /proc.
#include "platform/procfs/processes.hpp"

#include <dirent.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace pelko::platform::procfs {

namespace {

// The process under base (a /proc/<pid> folder); none when it cannot be read.
std::optional<ProcessInfo> read_process_at(const std::string& base, pid_t pid) {
  struct stat info {};
  if (::stat(base.c_str(), &info) != 0) return std::nullopt;
  std::ifstream file(base + "/stat");
  std::string stat;
  if (!std::getline(file, stat)) return std::nullopt;
  // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
  const auto open = stat.find('(');
  const auto close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return std::nullopt;
  ProcessInfo process;
  process.pid = pid;
  process.uid = info.st_uid;
  process.name = stat.substr(open + 1, close - open - 1);
  long parent = 0;
  if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &process.state, &parent) != 2)
    return std::nullopt;
  process.parent = static_cast<pid_t>(parent);
  return process;
}

}  // namespace

std::vector<ProcessInfo> list_processes(const std::string& proc_root) {
  std::vector<ProcessInfo> out;
  DIR* dir = ::opendir(proc_root.c_str());
  if (dir == nullptr) return out;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
    if (auto process = read_process_at(proc_root + "/" + entry->d_name, static_cast<pid_t>(pid)))
      out.push_back(std::move(*process));
  }
  ::closedir(dir);
  return out;
}

std::optional<ProcessInfo> read_process(pid_t pid, const std::string& proc_root) {
  if (pid <= 0) return std::nullopt;
  return read_process_at(proc_root + "/" + std::to_string(pid), pid);
}

std::optional<std::string> executable_path(pid_t pid, const std::string& proc_root) {
  const std::string link = proc_root + "/" + std::to_string(pid) + "/exe";
  char target[PATH_MAX];
  const ssize_t length = ::readlink(link.c_str(), target, sizeof target);
  if (length <= 0 || static_cast<std::size_t>(length) == sizeof target) return std::nullopt;
  std::string_view path(target, static_cast<std::size_t>(length));
  // A program replaced on disk (an update) while it runs: the link names the
  // old file with this mark, and the file has no name left.
  constexpr std::string_view kDeleted = " (deleted)";
  struct stat info {};
  if (path.ends_with(kDeleted) && ::stat(link.c_str(), &info) == 0 && info.st_nlink == 0) {
    path.remove_suffix(kDeleted.size());
  }
  return std::string(path);
}

std::optional<std::string> executable_name(pid_t pid, const std::string& proc_root) {
  auto path = executable_path(pid, proc_root);
  if (!path) return std::nullopt;
  return path->substr(path->rfind('/') + 1);
}

std::string process_name(pid_t pid, const std::string& proc_root) {
  if (pid <= 0) return {};
  if (auto name = executable_name(pid, proc_root)) return *name;
  std::ifstream file(proc_root + "/" + std::to_string(pid) + "/comm");
  std::string comm;
  std::getline(file, comm);
  return comm;
}

int open_pidfd(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace pelko::platform::procfs
