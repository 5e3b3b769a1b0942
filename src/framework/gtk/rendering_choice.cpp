// The rendering path chosen by the switch or by a look at the desktop's GL.
#include "framework/gtk/rendering_choice.hpp"

#include <cstdio>
#include <cstdlib>

#include "platform/gl/egl_probe.hpp"
#include "platform/x11/display.hpp"

namespace pelko::framework::gtk {

RenderingChoice::RenderingChoice() {
  const RenderingSwitch choice = read_rendering_switch(std::getenv(kRenderingSwitch));
  if (choice.error) std::fprintf(stderr, "%s\n", choice.error->c_str());
  if (choice.forced) {
    verdict_ = Verdict{*choice.forced, std::string("forced by ") + kRenderingSwitch};
    return;
  }
  // Opened here, ahead of the toolkit's display, rather than on the look's
  // thread while the toolkit opens its own (see open_display()). Opening it
  // puts our X error handlers in place first: the toolkit's, put in front
  // when it opens its display, keep them behind.
  Display* display = platform::x11::open_display();
  look_ = ServiceThread([this, display](std::stop_token) {
    platform::x11::adopt_thread_display(display);
    // Nothing the look throws may leave the path unchosen.
    Verdict verdict{RenderingPath::software, "no usable GL: the look at it failed"};
    run_guarded([&] {
      const auto report = platform::gl::probe_display_gl(platform::x11::thread_display());
      verdict = Verdict{platform::gl::is_hardware_accelerated(report) ? RenderingPath::composited
                                                                      : RenderingPath::software,
                        platform::gl::gl_verdict_text(report)};
    });
    {
      std::lock_guard lock(mutex_);
      // Unless the limit has decided already.
      if (!verdict_) verdict_ = std::move(verdict);
    }
    looked_.notify_all();
  });
}

RenderingChoice::~RenderingChoice() = default;

RenderingPath RenderingChoice::path() {
  std::unique_lock lock(mutex_);
  if (!looked_.wait_for(lock, kGlLookLimit, [this] { return verdict_.has_value(); })) {
    verdict_ = Verdict{RenderingPath::software, "no usable GL: the look at it took longer than " +
                                                    std::to_string(kGlLookLimit.count()) + " ms"};
  }
  if (!said_) {
    said_ = true;
    std::fprintf(stderr, "%s\n", rendering_line(verdict_->path, verdict_->reason).c_str());
  }
  return verdict_->path;
}

}  // namespace pelko::framework::gtk
