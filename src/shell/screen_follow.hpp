#pragma once
// The monitor the main window covers, kept covered when the screen changes
// (a new mode, a monitor added or removed, another primary): the window is
// placed over it again and the page is told to lay itself out anew.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app_handle.hpp"
#include "framework/window.hpp"

namespace pelko::shell {

inline constexpr const char* kScreenChangedEvent = "screen-changed";

// The monitor the window covers: none chosen (the primary) until the page
// moves it to another one by name.
class MonitorChoice {
 public:
  void choose(std::optional<std::string> name);
  std::optional<std::string> chosen() const;

 private:
  mutable std::mutex mutex_;
  std::optional<std::string> name_;
};

// The chosen monitor while it is there, else the primary, else none.
std::optional<framework::Monitor> monitor_to_cover(const std::vector<framework::Monitor>& monitors,
                                                   const std::optional<framework::Monitor>& primary,
                                                   const std::optional<std::string>& chosen);

// Main thread, after a change of the screen: places the window over its
// monitor (unless no monitor can be told) and tells the page.
void follow_screen_change(const framework::AppHandle& app, framework::Window& window,
                          const MonitorChoice& choice);

}  // namespace pelko::shell
