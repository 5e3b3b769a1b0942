#pragma once
// One short-lived connection to the sound server (PulseAudio, or PipeWire's
// pulse server): never starts a server, and every wait ends by one deadline
// for the whole connection.
#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "core/expected.hpp"

namespace pelko::volume {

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
  // The text of the connection's last error.
  std::string last_error() const;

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

}  // namespace pelko::volume
