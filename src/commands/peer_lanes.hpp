#pragma once
// The lanes of the commands that wait on a peer: one thread per peer, which
// serves its calls in order. A peer that stalls holds up its own lane only;
// the dispatcher's deadline answers the calls caught behind it, which the
// lane then drops unrun, and a lane that is far behind refuses new calls at
// once rather than queue them.
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

#include "commands/command_row.hpp"
#include "core/thread.hpp"
#include "framework/ipc.hpp"

namespace pelko::commands {

class PeerLanes {
 public:
  // Calls waiting on one lane at most, the one being served not counted.
  static constexpr std::size_t kMaxWaiting = 32;

  PeerLanes();
  ~PeerLanes();  // stops the lanes and waits for the calls they serve
  PeerLanes(const PeerLanes&) = delete;
  PeerLanes& operator=(const PeerLanes&) = delete;

  // Queues work for the call answered through responder on the lane of peer
  // (not MainThread); false, with nothing queued, when kMaxWaiting calls
  // still wait there unanswered, or once the lanes are stopped. A call
  // answered before its turn (by its deadline) is not run. The lane's thread
  // (an event service the lanes own) is started on its first call.
  bool run(RunsOn peer, framework::Responder responder, std::function<void()> work);

  // Any thread: the lanes end once the calls they serve return; the calls
  // waiting are dropped unrun.
  void request_stop();
  // Waits for every lane's thread; any thread but theirs.
  void join();

  struct Lane;

 private:
  static constexpr std::size_t kLanes = 4;
  std::array<std::shared_ptr<Lane>, kLanes> lanes_;
  std::mutex threads_mutex_;
  std::array<ServiceThread, kLanes> threads_;
  bool stopped_ = false;
};

}  // namespace pelko::commands
