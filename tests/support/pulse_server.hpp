#pragma once
// A PulseAudio server of a test's own, with the sinks it asks for, and pactl
// against it: the test process (and pactl) reach it through PULSE_SERVER,
// which points nowhere once the server is gone.
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace pelko::testing {

// pactl against the server the process points at; answers its output.
std::string pactl(std::vector<std::string> args);

class PulseServer {
 public:
  // sinks: the arguments of one module-null-sink each ("sink_name=a channels=1").
  explicit PulseServer(const std::vector<std::string>& sinks);
  ~PulseServer();
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  // Whether it took a connection within the deadline.
  bool ready() const { return ready_; }
  pid_t pid() const { return process_->pid(); }

 private:
  TempDir dir_;
  std::unique_ptr<ChildProcess> process_;
  bool ready_ = false;
};

}  // namespace pelko::testing
