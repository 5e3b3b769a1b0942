#include "shell/single_copy.hpp"

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <fstream>

#include "core/text.hpp"

namespace pelko::shell {
namespace {

constexpr int kEndWaitMs = 1500;

int pidfd_open(pid_t pid) {
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int pidfd_send_signal(int fd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0));
}

}  // namespace

bool is_other_copy(const ProcessEntry& entry, pid_t own_pid) {
  if (entry.pid == own_pid) return false;
  const std::string name = to_lower_full(lossy_utf8(entry.name));
  return name == "pelko" || name == "pelko.exe";
}

std::vector<ProcessEntry> list_own_processes(const std::string& proc_root) {
  std::vector<ProcessEntry> out;
  DIR* dir = ::opendir(proc_root.c_str());
  if (dir == nullptr) return out;
  const uid_t own_uid = ::getuid();
  while (dirent* entry = ::readdir(dir)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0' || pid <= 0) continue;
    const std::string base = proc_root + "/" + entry->d_name;
    struct stat info {};
    if (::stat(base.c_str(), &info) != 0 || info.st_uid != own_uid) continue;
    std::ifstream comm(base + "/comm");
    std::string name;
    if (!std::getline(comm, name)) continue;
    out.push_back({static_cast<pid_t>(pid), name});
  }
  ::closedir(dir);
  return out;
}

void end_process(pid_t pid, int timeout_ms) {
  // A pidfd pins the process, so a recycled pid is never signalled.
  const int fd = pidfd_open(pid);
  if (fd < 0) return;
  if (pidfd_send_signal(fd, SIGKILL) == 0) {
    pollfd wait{fd, POLLIN, 0};
    ::poll(&wait, 1, timeout_ms);
  }
  ::close(fd);
}

void end_other_copies(int argc, const std::function<std::vector<ProcessEntry>()>& list_processes,
                      const std::function<void(pid_t)>& end) {
  if (argc != 1) return;
  const pid_t own_pid = ::getpid();
  for (const auto& entry : list_processes()) {
    if (is_other_copy(entry, own_pid)) end(entry.pid);
  }
}

void end_other_copies(int argc) {
  end_other_copies(
      argc, [] { return list_own_processes(); }, [](pid_t pid) { end_process(pid, kEndWaitMs); });
}

}  // namespace pelko::shell
