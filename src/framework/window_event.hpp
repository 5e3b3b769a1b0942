#pragma once
// What happens to a window that the program hears of: closing, file drags,
// screen changes and page reloads.
#include <string>
#include <variant>
#include <vector>

namespace pelko::framework {

struct CloseRequested {};
struct Destroyed {};
struct DragEntered {
  std::vector<std::string> paths;
};
struct DragMoved {};
struct FilesDropped {
  std::vector<std::string> paths;
};
struct DragLeft {};
// The screen changed: a monitor's mode or place, monitors added or removed,
// another primary, or the work area the window manager leaves free.
struct ScreenChanged {};
// The window's page was loaded anew because its web process had ended.
struct PageReloaded {
  std::string reason;  // how the process ended: "crashed", ...
};

using WindowEvent = std::variant<CloseRequested, Destroyed, DragEntered, DragMoved, FilesDropped,
                                 DragLeft, ScreenChanged, PageReloaded>;

}  // namespace pelko::framework
