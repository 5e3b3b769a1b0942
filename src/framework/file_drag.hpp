#pragma once
// Files dragged over a window, as the window-event handler sees them: one
// DragEntered when a drag carrying file paths comes in, then either one
// FilesDropped or one DragLeft. A drag that carries no file paths (text, web
// links) makes no event at all and stays the page's.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/window_event.hpp"

namespace pelko::framework {

// The local file paths of a text/uri-list, in order and with repeats: file
// URIs only, decoded, non-UTF-8 bytes replaced by U+FFFD.
std::vector<std::string> paths_from_uri_list(std::string_view uri_list);

class FileDragTracker {
 public:
  using Sink = std::function<void(const WindowEvent&)>;
  explicit FileDragTracker(Sink sink) : sink_(std::move(sink)) {}

  // A drag came in with these paths; false (and silence for the rest of the
  // drag) when there are none.
  bool enter(std::vector<std::string> paths);
  // The drag was released over the window.
  void drop(std::vector<std::string> paths);
  // The drag went away without a drop.
  void leave();

 private:
  Sink sink_;
  bool active_ = false;
};

}  // namespace pelko::framework
