// The rules that decide which windows are platforms for the pet.
#include "window_walker/walk_filter.hpp"

#include <array>

#include "core/text.hpp"
#include "window_walker/name_list.hpp"

namespace pelko::window_walker {
namespace {

// Class names of desktop shells' own windows (the desktop, the taskbar and
// the like) that are not marked as such by their window type.
constexpr std::array<std::string_view, 6> kShellClasses = {
    "progman",       "workerw",
    "shell_traywnd", "shell_secondarytraywnd",
    "cortana",       "windows.ui.core.corewindow"};

}  // namespace

bool is_shown(const WindowFacts& facts) {
  return facts.viewable && !facts.minimised && !facts.on_other_desktop;
}

bool is_foreign(const WindowFacts& facts, const WalkContext& context) {
  return facts.pid != 0 && facts.pid != context.own_pid;
}

bool is_application_window(const WindowFacts& facts) {
  if (facts.kind != WindowKind::Normal) return false;
  const std::string lower = to_lower_full(facts.window_class);
  for (const auto shell_class : kShellClasses) {
    if (lower.find(shell_class) != std::string::npos) return false;
  }
  return true;
}

bool is_platform_sized(const platform::x11::Rect& frame, const WalkContext& context) {
  if (frame.width < kMinWalkableWidth || frame.height < kMinWalkableHeight) return false;
  return frame.width < context.screen_width - kScreenSizedMargin ||
         frame.height < context.screen_height - kScreenSizedMargin;
}

bool is_not_ignored(std::string_view process_name, const WalkContext& context) {
  return !names_process(context.ignore_list, to_lower_full(process_name));
}

bool is_walkable(const WindowFacts& facts, const WalkContext& context) {
  return is_shown(facts) && is_foreign(facts, context) && is_application_window(facts) &&
         facts.frame && is_platform_sized(*facts.frame, context) &&
         is_not_ignored(facts.process_name, context);
}

}  // namespace pelko::window_walker
