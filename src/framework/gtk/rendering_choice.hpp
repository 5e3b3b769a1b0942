#pragma once
// Chooses once, at start, how the page is drawn: with compositing where the
// desktop's GL is drawn by graphics hardware, without it on a software
// rasterizer or without GL, unless PELKO_RENDERING forces a path. The look
// at the GL (loading its driver, making a context: tens of ms, seconds on a
// loaded machine) runs on a thread of its own while the toolkit starts, over
// an X connection opened before the toolkit opens its own; the web view loads
// the same driver afterwards, so little of it is extra.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>

#include "core/thread.hpp"
#include "framework/rendering_path.hpp"

namespace pelko::framework::gtk {

// A look that takes longer counts as software; the program starts on.
inline constexpr std::chrono::milliseconds kGlLookLimit{5000};

class RenderingChoice {
 public:
  // Main thread, before the toolkit opens its display: reads the switch
  // (saying on stderr when its value is not known) and starts the look
  // when the switch leaves the choice to it.
  RenderingChoice();
  ~RenderingChoice();  // waits for a look that still runs
  RenderingChoice(const RenderingChoice&) = delete;
  RenderingChoice& operator=(const RenderingChoice&) = delete;

  // Main thread, before the page's view is made: the path, once the look is
  // done or its limit has passed. The first call says on stderr which path
  // was chosen and why.
  RenderingPath path();

 private:
  struct Verdict {
    RenderingPath path;
    std::string reason;
  };

  std::mutex mutex_;
  std::condition_variable looked_;
  std::optional<Verdict> verdict_;  // under mutex_
  bool said_ = false;               // main thread
  ServiceThread look_;              // last: it ends first
};

}  // namespace pelko::framework::gtk
