#pragma once
// Tells the page, and the program beside it, when another program's window
// goes full screen in front of the desktop, or stops being so. It sleeps on
// the desktop's reports of what can change that (another window becomes the
// active one, the active window's state or size changes) and looks at once,
// so the program's window can get out of the way within a frame or two;
// without a report it looks again every 1.2 s, for what no report tells.
#include <chrono>
#include <functional>
#include <memory>

#include "core/event_pace.hpp"
#include "core/thread.hpp"
#include "framework/app_handle.hpp"

namespace pelko::system_events {

// While reports keep coming (the active window dragged about), one look per
// gap. A window manager bringing a new window names no active window first
// and the new one a few ms later: the gap is kept to about a frame, so that
// second look is not held back.
inline constexpr std::chrono::milliseconds kFullscreenLookGap{16};
inline constexpr std::chrono::milliseconds kFullscreenQuietLook{1200};

// As an EventSource, its waits end on a report that can change the answer.
class FullscreenWatch : public EventSource {
 public:
  // Whether another program's window is full screen in front now; false
  // also when it cannot be told. Reports from now on are watched for.
  virtual bool fullscreen() = 0;
};

// The X server's view (system_monitors.hpp's full-screen test), over the
// calling thread's own connection, opened on first use: build it anywhere,
// use it on one thread.
std::unique_ptr<FullscreenWatch> make_x11_fullscreen_watch();

// Told each change too, on the monitor's thread, as it is sent to the page.
using FullscreenSink = std::function<void(bool fullscreen)>;

class FullscreenMonitor {
 public:
  FullscreenMonitor(framework::AppHandle app, std::shared_ptr<FullscreenWatch> watch,
                    FullscreenSink on_change = {},
                    EventPace::Clock now = std::chrono::steady_clock::now);

  // Takes the state as it is, silently.
  void baseline();
  // One look: a change of the state becomes "fullscreen-changed" and goes to
  // the sink.
  void tick();
  // An event service's step (core/event_service.hpp): waits for a report,
  // a wake or the quiet look, then looks.
  void step();
  void wake() { watch_->wake(); }

 private:
  framework::AppHandle app_;
  std::shared_ptr<FullscreenWatch> watch_;
  FullscreenSink on_change_;
  EventPace pace_;
  bool fullscreen_ = false;
};

// Starts the monitor over the X server on its own thread; the answer owns it.
[[nodiscard]] ServiceThread start_fullscreen_monitor(framework::AppHandle app,
                                                     FullscreenSink on_change);

}  // namespace pelko::system_events
