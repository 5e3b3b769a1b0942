// The process-wide list of process names the pet must not walk on.
#include "window_walker/ignore_list.hpp"

#include <atomic>
#include <mutex>

#include "core/poison_mutex.hpp"
#include "window_walker/name_list.hpp"

namespace pelko::window_walker {
namespace {

// Holds one list behind a poison mutex, a version counter that is read without that lock, and one
// listener under a separate mutex. A replacement is normalised first, then stored and counted
// under the list's lock, and announced once that lock is released, so the listener may read the
// list.
PoisonMutex<std::vector<std::string>>& ignore_list() {
  static PoisonMutex<std::vector<std::string>> list;
  return list;
}

std::atomic<std::uint64_t> version{0};

std::mutex listener_mutex;
std::function<void()>& change_listener() {
  static std::function<void()> listener;
  return listener;
}

void tell_listener() {
  std::function<void()> listener;
  {
    // The listener is copied under the lock but called outside it, so it may register another
    // listener without a deadlock.
    std::lock_guard lock(listener_mutex);
    listener = change_listener();
  }
  if (listener) listener();
}

}  // namespace

void set_window_ignore_list(const std::vector<std::string>& list) {
  auto normalized = normalize_name_list(list);
  {
    auto guard = ignore_list().lock();
    if (!guard) return;
    **guard = std::move(normalized);
    // Raised while the list is still locked, so a reader that sees the new number and then takes
    // the lock gets that list or a later one.
    version.fetch_add(1, std::memory_order_release);
  }
  tell_listener();
}

std::vector<std::string> window_ignore_list() {
  auto guard = ignore_list().lock();
  if (!guard) return {};
  return **guard;
}

std::uint64_t window_ignore_list_version() {
  return version.load(std::memory_order_acquire);
}

void on_window_ignore_list_change(std::function<void()> listener) {
  std::lock_guard lock(listener_mutex);
  change_listener() = std::move(listener);
}

}  // namespace pelko::window_walker
