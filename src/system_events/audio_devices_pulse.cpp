// Counting the sound server's playback devices over a short-lived connection
// that never starts a server and gives up after one deadline.
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

#include <chrono>

#include "system_events/system_monitors.hpp"

namespace pelko::system_events {
namespace {

struct SinkCount {
  std::uint32_t count = 0;
  bool failed = false;
};

void count_sink(pa_context*, const pa_sink_info* sink, int end, void* data) {
  auto& sinks = *static_cast<SinkCount*>(data);
  if (end < 0) sinks.failed = true;
  if (end != 0 || sink == nullptr) return;
  // A sink without ports (a virtual one) is always there.
  if (sink->active_port == nullptr || sink->active_port->available != PA_PORT_AVAILABLE_NO)
    ++sinks.count;
}

// Until the shared connection helper is in: one loop, one deadline.
class Connection {
 public:
  Connection() : loop_(pa_mainloop_new()) {
    if (loop_ != nullptr) context_ = pa_context_new(pa_mainloop_get_api(loop_), "pelko");
  }
  ~Connection() {
    if (context_ != nullptr) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
    }
    if (loop_ != nullptr) pa_mainloop_free(loop_);
  }
  bool connect() {
    if (context_ == nullptr ||
        pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
      return false;
    while (pa_context_get_state(context_) != PA_CONTEXT_READY) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate()) return false;
    }
    return true;
  }
  bool wait(pa_operation* operation) {
    if (operation == nullptr) return false;
    bool done = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
      if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate()) {
        pa_operation_cancel(operation);
        done = false;
        break;
      }
    }
    pa_operation_unref(operation);
    return done;
  }
  pa_context* context() const { return context_; }

 private:
  bool iterate() {
    const auto left = deadline_ - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) return false;
    const auto left_us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
    return pa_mainloop_prepare(loop_, static_cast<int>(left_us)) >= 0 &&
           pa_mainloop_poll(loop_) >= 0 && pa_mainloop_dispatch(loop_) >= 0;
  }

  pa_mainloop* loop_;
  pa_context* context_ = nullptr;
  std::chrono::steady_clock::time_point deadline_ =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
};

}  // namespace

std::optional<std::uint32_t> query_audio_endpoint_count() {
  Connection connection;
  if (!connection.connect()) return std::nullopt;
  SinkCount sinks;
  if (!connection.wait(pa_context_get_sink_info_list(connection.context(), count_sink, &sinks)) ||
      sinks.failed) {
    return std::nullopt;
  }
  return sinks.count;
}

}  // namespace pelko::system_events
