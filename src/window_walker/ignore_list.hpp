#pragma once
// The process names whose windows the pet must not walk on, as the page last
// set them. One list for the process; any thread may read or replace it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pelko::window_walker {

// Replaces the whole list with normalize_name_list(list). After a holder of
// the list's lock failed inside it, the list is left as it was.
void set_window_ignore_list(const std::vector<std::string>& list);

// A copy of the list; empty after a holder of its lock failed inside it.
std::vector<std::string> window_ignore_list();

// Changes whenever the list is replaced, so a reader can tell its copy is old
// without taking the lock.
std::uint64_t window_ignore_list_version();

// One listener for the process, called on the replacing thread after each
// replacement (the tracker, asleep until the desktop changes, wakes on it).
void on_window_ignore_list_change(std::function<void()> listener);

}  // namespace pelko::window_walker
