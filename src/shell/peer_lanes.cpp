/*
 * Runs calls to outside peers on detached threads, one per lane, so that a stuck peer holds up
 * only the calls in its own lane. PeerLanes::run queues a call and starts the lane's thread on
 * first use; serve takes calls in arrival order and runs them outside the lock. The destructor
 * only signals the threads and does not wait for them.
 */
#include "shell/peer_lanes.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "core/thread.hpp"

namespace pelko::shell {

// Shared with the lane's thread, which may be stuck in a peer for good and
// then outlives the lanes.
struct PeerLanes::Lane {
  struct Call {
    framework::Responder responder;
    std::function<void()> work;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Call> waiting;
  bool started = false;
  bool stopping = false;
};

namespace {

using Lane = PeerLanes::Lane;

void serve(const std::shared_ptr<Lane>& lane) {
  for (;;) {
    std::function<void()> work;
    {
      std::unique_lock lock(lane->mutex);
      lane->wake.wait(lock, [&] { return lane->stopping || !lane->waiting.empty(); });
      // Stopping wins over queued calls: whatever still waits is never run.
      if (lane->stopping) return;
      Lane::Call call = std::move(lane->waiting.front());
      lane->waiting.pop_front();
      if (call.responder.answered()) continue;
      work = std::move(call.work);
    }
    run_guarded(work);
  }
}

// Disk and MainThread share the last lane, index 3.
std::size_t lane_index(RunsOn peer) {
  switch (peer) {
    case RunsOn::XServer:
      return 0;
    case RunsOn::SoundServer:
      return 1;
    case RunsOn::SessionBus:
      return 2;
    case RunsOn::Disk:
    case RunsOn::MainThread:
      break;
  }
  return 3;
}

}  // namespace

PeerLanes::PeerLanes() {
  for (auto& lane : lanes_)
    lane = std::make_shared<Lane>();
}

PeerLanes::~PeerLanes() {
  for (auto& lane : lanes_) {
    {
      std::lock_guard lock(lane->mutex);
      lane->stopping = true;
    }
    lane->wake.notify_all();
  }
}

bool PeerLanes::run(RunsOn peer, framework::Responder responder, std::function<void()> work) {
  const auto& lane = lanes_[lane_index(peer)];
  {
    std::lock_guard lock(lane->mutex);
    // Answered calls go first, so they take no places under kMaxWaiting. The call being run has
    // already left the queue and does not count.
    std::erase_if(lane->waiting, [](const Lane::Call& call) { return call.responder.answered(); });
    if (lane->waiting.size() >= kMaxWaiting) return false;
    lane->waiting.push_back({std::move(responder), std::move(work)});
    if (!lane->started) {
      lane->started = true;
      spawn_detached([lane] { serve(lane); });
    }
  }
  lane->wake.notify_one();
  return true;
}

}  // namespace pelko::shell
