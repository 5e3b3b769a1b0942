#pragma once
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

using WindowEvent =
    std::variant<CloseRequested, Destroyed, DragEntered, DragMoved, FilesDropped, DragLeft>;

}  // namespace pelko::framework
