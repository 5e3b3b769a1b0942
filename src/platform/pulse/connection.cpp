// A pulse main loop of our own per connection, iterated only by its user.
#include "platform/pulse/connection.hpp"

#include <pulse/error.h>

namespace pelko::platform::pulse {

std::string pulse_error_text(int error) {
  const char* message = pa_strerror(error);
  return std::string(message != nullptr ? message : "Unknown error") + " (pulse error " +
         std::to_string(error) + ")";
}

Expected<std::unique_ptr<PulseConnection>> PulseConnection::connect(
    std::chrono::milliseconds deadline) {
  pa_mainloop* loop = pa_mainloop_new();
  if (loop == nullptr) return fail(pulse_error_text(PA_ERR_INTERNAL));
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "pelko");
  if (context == nullptr) {
    pa_mainloop_free(loop);
    return fail(pulse_error_text(PA_ERR_INTERNAL));
  }
  std::unique_ptr<PulseConnection> connection(
      new PulseConnection(loop, context, std::chrono::steady_clock::now() + deadline));
  if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
    return fail(connection->last_error());
  while (true) {
    const pa_context_state_t state = pa_context_get_state(context);
    if (state == PA_CONTEXT_READY) return connection;
    if (!PA_CONTEXT_IS_GOOD(state) || !connection->iterate()) return fail(connection->last_error());
  }
}

PulseConnection::~PulseConnection() {
  pa_context_disconnect(context_);
  pa_context_unref(context_);
  pa_mainloop_free(loop_);
}

bool PulseConnection::iterate() {
  const auto left = deadline_ - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) {
    timed_out_ = true;
    return false;
  }
  const auto left_us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
  if (pa_mainloop_prepare(loop_, static_cast<int>(left_us)) < 0 || pa_mainloop_poll(loop_) < 0 ||
      pa_mainloop_dispatch(loop_) < 0) {
    return false;
  }
  return true;
}

Expected<void> PulseConnection::wait(pa_operation* operation) {
  if (operation == nullptr) return fail(last_error());
  Expected<void> result;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate()) {
      result = fail(last_error());
      pa_operation_cancel(operation);
      break;
    }
  }
  pa_operation_unref(operation);
  return result;
}

Expected<void> PulseConnection::wait_until(const std::function<bool()>& done) {
  while (!done()) {
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) || !iterate())
      return fail(last_error());
  }
  return {};
}

void PulseConnection::renew_deadline(std::chrono::milliseconds span) {
  deadline_ = std::chrono::steady_clock::now() + span;
  timed_out_ = false;
}

bool PulseConnection::wait_for_messages(std::optional<std::chrono::milliseconds> longest) {
  // A failed connection has left the loop: waiting would never end.
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) return false;
  const int timeout_us =
      longest ? static_cast<int>(std::chrono::microseconds(*longest).count()) : -1;
  return pa_mainloop_prepare(loop_, timeout_us) >= 0 && pa_mainloop_poll(loop_) >= 0 &&
         pa_mainloop_dispatch(loop_) >= 0 && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

void PulseConnection::wake() {
  pa_mainloop_wakeup(loop_);
}

std::string PulseConnection::last_error() const {
  if (timed_out_) return pulse_error_text(PA_ERR_TIMEOUT);
  const int error = pa_context_errno(context_);
  return pulse_error_text(error == PA_OK ? PA_ERR_UNKNOWN : error);
}

}  // namespace pelko::platform::pulse
