#pragma once
// A rectangle of a window that the page wants to receive the mouse, in
// logical pixels relative to the window's top-left corner.
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "core/json_reader.hpp"
#include "core/poison_mutex.hpp"

namespace pelko::click_through {

struct HitRect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

using HitRegionMap = std::map<std::string, std::vector<HitRect>, std::less<>>;

// Every window's rectangles, as the page last set them, and whom to tell
// when they change.
class HitRegions : public PoisonMutex<HitRegionMap> {
 public:
  // One listener, called on the changing thread after each change, outside
  // the rectangles' lock.
  void on_change(std::function<void()> listener) {
    std::lock_guard lock(listener_mutex_);
    listener_ = std::move(listener);
  }
  void changed() {
    std::function<void()> listener;
    {
      std::lock_guard lock(listener_mutex_);
      listener = listener_;
    }
    if (listener) listener();
  }

 private:
  std::mutex listener_mutex_;
  std::function<void()> listener_;
};

}  // namespace pelko::click_through

template <>
struct pelko::JsonDecoder<pelko::click_through::HitRect> {
  static Expected<click_through::HitRect> decode(const Json& value);
};
