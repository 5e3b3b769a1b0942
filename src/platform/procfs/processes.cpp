#include "platform/procfs/processes.hpp"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace pelko::platform::procfs {

std::vector<ProcessInfo> list_processes(const std::string& proc_root) {
  std::vector<ProcessInfo> out;
  DIR* dir = ::opendir(proc_root.c_str());
  if (dir == nullptr) return out;
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
    const std::string base = proc_root + "/" + entry->d_name;
    struct stat info {};
    if (::stat(base.c_str(), &info) != 0) continue;
    std::ifstream file(base + "/stat");
    std::string stat;
    if (!std::getline(file, stat)) continue;
    // "pid (comm) state ppid ...": comm may hold blanks and parentheses.
    const auto open = stat.find('(');
    const auto close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ProcessInfo process;
    process.pid = static_cast<pid_t>(pid);
    process.uid = info.st_uid;
    process.name = stat.substr(open + 1, close - open - 1);
    long parent = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &process.state, &parent) != 2) continue;
    process.parent = static_cast<pid_t>(parent);
    out.push_back(std::move(process));
  }
  ::closedir(dir);
  return out;
}

int open_pidfd(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

}  // namespace pelko::platform::procfs
