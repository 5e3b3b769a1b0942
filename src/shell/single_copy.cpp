#include "shell/single_copy.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/text.hpp"
#include "platform/procfs/processes.hpp"

namespace pelko::shell {
namespace {

constexpr int kEndWaitMs = 1500;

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
  const uid_t own_uid = ::getuid();
  for (const auto& process : platform::procfs::list_processes(proc_root)) {
    if (process.uid == own_uid) out.push_back({process.pid, process.name});
  }
  return out;
}

void end_process(pid_t pid, int timeout_ms) {
  // A pidfd pins the process, so a recycled pid is never signalled.
  const int fd = platform::procfs::open_pidfd(pid);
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
