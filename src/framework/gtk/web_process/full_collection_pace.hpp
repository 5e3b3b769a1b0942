#pragma once
// When the web process asks its script engine for a full collection. The
// engine's own collections can fall behind garbage whose memory lies outside
// the script heap (page objects whose script wrappers look small to the
// collector); the process then climbs in a saw-tooth whose floor keeps
// rising, which only a full collection brings down. A full collection holds
// the page's thread for about 10 ms and costs the engine work afterwards, so
// it is asked for only once the process's anonymous memory has grown kMargin
// past where it last settled, not on every sample: a page in its usual course
// is almost never collected.
#include <cstddef>
#include <optional>

namespace pelko::web_process {

class FullCollectionPace {
 public:
  static constexpr std::size_t kMargin = 8u << 20;

  // Takes a sample of the process's anonymous memory; true when a full
  // collection should run now. The sample after a collection is where the
  // process settled (freed pages are handed back to the system a little
  // after the collection, not during it); between collections the lowest
  // sample is, so memory the page really keeps costs one collection and
  // then raises the mark.
  bool collect_after(std::size_t anonymous_bytes) {
    if (!settled_ || collected_) {
      settled_ = anonymous_bytes;
      collected_ = false;
      return false;
    }
    if (anonymous_bytes > *settled_ + kMargin) {
      collected_ = true;
      return true;
    }
    if (anonymous_bytes < *settled_) settled_ = anonymous_bytes;
    return false;
  }

 private:
  std::optional<std::size_t> settled_;
  bool collected_ = false;
};

}  // namespace pelko::web_process
