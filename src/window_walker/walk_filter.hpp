#pragma once
// Which windows count as platforms for the pet. The rules are checked in a
// fixed order, cheapest facts first, so the desktop reader can stop reading a
// window as soon as one rule leaves it out.
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/geometry.hpp"

namespace pelko::window_walker {

inline constexpr int kMinWalkableWidth = 220;
inline constexpr int kMinWalkableHeight = 160;
// A window this close to the screen's size in both directions is a
// maximised or full-screen one, not a platform.
inline constexpr int kScreenSizedMargin = 8;

enum class WindowKind { Normal, Desktop, Dock };

// What the desktop tells about one managed window.
struct WindowFacts {
  bool viewable = false;
  bool minimised = false;
  bool on_other_desktop = false;  // a sticky window is on every desktop
  pid_t pid = 0;                  // 0: the owner is unknown
  std::string window_class;       // WM_CLASS instance and class, as read
  WindowKind kind = WindowKind::Normal;
  std::optional<platform::x11::Rect> frame;  // the visible frame; none when unknown
  std::string process_name;
};

// The listing's view of its surroundings, read once per listing.
struct WalkContext {
  std::vector<std::string> ignore_list;  // normalised
  pid_t own_pid = 0;
  int screen_width = 0;  // the primary screen
  int screen_height = 0;
};

// Viewable, not minimised, on the current desktop.
bool is_shown(const WindowFacts& facts);
// Owned by a known process other than this program.
bool is_foreign(const WindowFacts& facts, const WalkContext& context);
// An application window, not the desktop, a panel or a dock.
bool is_application_window(const WindowFacts& facts);
// Large enough to stand on, and not screen-sized.
bool is_platform_sized(const platform::x11::Rect& frame, const WalkContext& context);
// Not left out by the ignore list.
bool is_not_ignored(std::string_view process_name, const WalkContext& context);

// All of the above, in order.
bool is_walkable(const WindowFacts& facts, const WalkContext& context);

}  // namespace pelko::window_walker
