#pragma once
// The lanes of the commands that wait on a peer: one thread per peer, which
// serves its calls in order. A peer that stalls holds up its own lane only;
// the dispatcher's deadline answers the calls caught behind it, which the
// lane then drops unrun, and a lane that is far behind refuses new calls at
// once rather than queue them.
#include <array>
#include <chrono>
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
  using Clock = std::chrono::steady_clock;

  // Calls waiting at most, the one being served not counted, on the lane of a
  // peer that can freeze (the X server, the sound server, the session bus,
  // the disk): behind a frozen peer every call only waits for its deadline.
  static constexpr std::size_t kMaxWaiting = 32;
  // The same for the program's own store, which waits only for its own file
  // and works through what the page sends one write at a time: a burst of a
  // few thousand calls is served whole, while a page gone astray still cannot
  // grow the queue without end (a waiting reminder write holds about a
  // kilobyte with its answer and its deadline timer: about 4 MiB when full).
  static constexpr std::size_t kStoreMaxWaiting = 4096;

  static std::size_t max_waiting(RunsOn peer);

  PeerLanes();
  ~PeerLanes();  // stops the lanes and waits for the calls they serve
  PeerLanes(const PeerLanes&) = delete;
  PeerLanes& operator=(const PeerLanes&) = delete;

  // Queues work for the call answered through responder on the lane of peer
  // (not MainThread); false, with nothing queued, when max_waiting(peer)
  // calls still wait there unanswered, or once the lanes are stopped. A call
  // answered before its turn (by its deadline) is not run. The lane's thread
  // (an event service the lanes own) is started on its first call.
  bool run(RunsOn peer, framework::Responder responder, std::function<void()> work);

  // When a call that reached the lane of peer at arrival is late, given the
  // dispatcher's deadline. On a peer that can freeze: deadline after its
  // arrival. On the store's lane: deadline after its arrival or after the
  // lane last finished a call, whichever comes later, so a burst the store
  // works through is answered whole, and a store that stops moving still has
  // its calls answered a deadline later.
  Clock::time_point late_at(RunsOn peer, Clock::time_point arrival,
                            std::chrono::milliseconds deadline) const;

  // Any thread: the lanes end once the calls they serve return; the calls
  // waiting are dropped unrun.
  void request_stop();
  // Waits for every lane's thread; any thread but theirs.
  void join();

  struct Lane;

 private:
  static constexpr std::size_t kLanes = 5;
  std::array<std::shared_ptr<Lane>, kLanes> lanes_;
  std::mutex threads_mutex_;
  std::array<ServiceThread, kLanes> threads_;
  bool stopped_ = false;
};

}  // namespace pelko::commands
