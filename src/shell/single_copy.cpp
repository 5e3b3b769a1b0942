// Finding and ending the other running copies of the program.
#include "shell/single_copy.hpp"

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <unordered_map>
#include <unordered_set>

#include "core/text.hpp"
#include "platform/procfs/processes.hpp"

namespace pelko::shell {
namespace {

constexpr int kEndWaitMs = 1500;

int pidfd_send_signal(int fd, int signal) {
  return static_cast<int>(::syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0));
}

// Whether the process behind fd ended within timeout_ms.
bool wait_for_end(int fd, int timeout_ms) {
  pollfd wait{fd, POLLIN, 0};
  return ::poll(&wait, 1, timeout_ms) > 0;
}

std::unordered_set<pid_t> ancestors_of(const std::vector<ProcessEntry>& processes, pid_t pid) {
  std::unordered_map<pid_t, pid_t> parents;
  for (const auto& process : processes)
    parents[process.pid] = process.parent;
  std::unordered_set<pid_t> ancestors;
  for (pid_t current = pid;;) {
    const auto found = parents.find(current);
    // The walk ends at the top, or at a pid seen before (a list read while
    // processes come and go may hold a loop).
    if (found == parents.end() || found->second <= 0) break;
    if (!ancestors.insert(found->second).second) break;
    current = found->second;
  }
  return ancestors;
}

}  // namespace

bool is_copy_name(std::string_view name) {
  const std::string lower = to_lower_full(lossy_utf8(name));
  return lower == "pelko" || lower == "pelko.exe";
}

std::vector<pid_t> other_copies(const std::vector<ProcessEntry>& processes, pid_t own_pid) {
  const auto ancestors = ancestors_of(processes, own_pid);
  std::vector<pid_t> out;
  for (const auto& process : processes) {
    if (process.pid != own_pid && !ancestors.contains(process.pid) && is_copy_name(process.name)) {
      out.push_back(process.pid);
    }
  }
  return out;
}

std::vector<ProcessEntry> list_processes(const std::string& proc_root) {
  std::vector<ProcessEntry> out;
  const uid_t own_uid = ::getuid();
  for (const auto& process : platform::procfs::list_processes(proc_root)) {
    ProcessEntry entry{process.pid, process.parent, {}};
    if (process.uid == own_uid) {
      entry.name = platform::procfs::executable_name(process.pid, proc_root).value_or("");
    }
    out.push_back(std::move(entry));
  }
  return out;
}

void end_process(pid_t pid, int timeout_ms) {
  // A pidfd pins the process, so a recycled pid is never signalled.
  const int fd = platform::procfs::open_pidfd(pid);
  if (fd < 0) return;
  if (pidfd_send_signal(fd, SIGTERM) == 0 && !wait_for_end(fd, timeout_ms)) {
    (void)pidfd_send_signal(fd, SIGKILL);
  }
  ::close(fd);
}

void end_other_copies(int argc, const std::function<std::vector<ProcessEntry>()>& list,
                      const std::function<void(pid_t)>& end) {
  if (argc != 1) return;
  for (pid_t pid : other_copies(list(), ::getpid()))
    end(pid);
}

void end_other_copies(int argc) {
  end_other_copies(
      argc, [] { return list_processes(); }, [](pid_t pid) { end_process(pid, kEndWaitMs); });
}

}  // namespace pelko::shell
