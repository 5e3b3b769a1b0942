#pragma once
// The one way the program connects to the sound server (PulseAudio, or
// PipeWire's pulse server): never starts a server, and every wait for an
// answer ends by a deadline. A connection made for one call keeps the one
// deadline it was made with; one that stays open (watch.hpp) renews it
// before each exchange.
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/expected.hpp"

namespace pelko::platform::pulse {

inline constexpr std::chrono::milliseconds kPulseDeadline{1000};

// The server's text for a pulse error code, and the code: "Connection
// refused (pulse error 6)".
std::string pulse_error_text(int error);

class PulseConnection {
 public:
  // Errors are pulse_error_text of the failure.
  static Expected<std::unique_ptr<PulseConnection>> connect(
      std::chrono::milliseconds deadline = kPulseDeadline);
  ~PulseConnection();
  PulseConnection(const PulseConnection&) = delete;
  PulseConnection& operator=(const PulseConnection&) = delete;

  pa_context* context() const { return context_; }

  // Runs the loop until the operation is done (takes the reference); the
  // error text when the deadline passes or the connection fails first.
  Expected<void> wait(pa_operation* operation);
  // Runs the loop until done() holds; the error text when the deadline passes
  // or the connection fails first.
  Expected<void> wait_until(const std::function<bool()>& done);
  // The text of the connection's last error.
  std::string last_error() const;
  // Gives the next waits the span from now, as a connection made now had.
  void renew_deadline(std::chrono::milliseconds span = kPulseDeadline);
  // Waits up to longest (none: for as long as it takes) for the server's
  // messages and handles them; false once the connection has failed.
  bool wait_for_messages(std::optional<std::chrono::milliseconds> longest);
  // Any thread: a wait_for_messages in progress, or the next one, returns soon.
  void wake();

 private:
  PulseConnection(pa_mainloop* loop, pa_context* context,
                  std::chrono::steady_clock::time_point deadline)
      : loop_(loop), context_(context), deadline_(deadline) {}

  // Runs one loop iteration at most until the deadline; false once it passed.
  bool iterate();

  pa_mainloop* loop_;
  pa_context* context_;
  std::chrono::steady_clock::time_point deadline_;
  bool timed_out_ = false;
};

}  // namespace pelko::platform::pulse
