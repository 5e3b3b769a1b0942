#pragma once
// The scripted media player (tests/fakes/fake_mpris_player) as a child
// process on the session bus.
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.hpp"

namespace pelko::testing {

class FakePlayer {
 public:
  // Starts org.mpris.MediaPlayer2.<name> with the JSON state and waits until
  // its name is on the bus. executable: the fake player under another name.
  FakePlayer(const std::string& name, const std::string& state_json = "{}",
             const std::string& executable = PELKO_FAKE_MPRIS_PLAYER);

  const std::string& bus_name() const { return bus_name_; }
  bool on_bus() const { return on_bus_; }
  // Replaces the keys given in state_json.
  void update(const std::string& state_json);
  // The Player methods called so far.
  std::vector<std::string> calls();

 private:
  std::string bus_name_;
  std::unique_ptr<ChildProcess> process_;
  bool on_bus_ = false;
};

}  // namespace pelko::testing
