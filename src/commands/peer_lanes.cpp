// Each lane: a queue of calls and the event service that serves it.
#include "commands/peer_lanes.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>

#include "core/event_service.hpp"

namespace pelko::commands {

// Shared with the lane's thread.
struct PeerLanes::Lane {
  struct Call {
    framework::Responder responder;
    std::function<void()> work;
  };
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<Call> waiting;
  // When the lane last finished running a call; never, at first.
  PeerLanes::Clock::time_point last_finished{};
  bool woken = false;
};

namespace {

using Lane = PeerLanes::Lane;

// One lane's event service: the next call still unanswered, run.
struct LaneService {
  std::shared_ptr<Lane> lane;

  void step() {
    std::function<void()> work;
    {
      std::unique_lock lock(lane->mutex);
      lane->wake.wait(lock, [&] { return lane->woken || !lane->waiting.empty(); });
      if (lane->woken) return;
      Lane::Call call = std::move(lane->waiting.front());
      lane->waiting.pop_front();
      if (call.responder.answered()) return;
      work = std::move(call.work);
    }
    run_guarded(work);
    std::lock_guard lock(lane->mutex);
    lane->last_finished = PeerLanes::Clock::now();
  }

  void wake() {
    {
      std::lock_guard lock(lane->mutex);
      lane->woken = true;
    }
    lane->wake.notify_all();
  }
};

std::size_t lane_index(RunsOn peer) {
  switch (peer) {
    case RunsOn::XServer:
      return 0;
    case RunsOn::SoundServer:
      return 1;
    case RunsOn::SessionBus:
      return 2;
    case RunsOn::Store:
      return 4;
    case RunsOn::Disk:
    case RunsOn::MainThread:
      break;
  }
  return 3;
}

}  // namespace

std::size_t PeerLanes::max_waiting(RunsOn peer) {
  return peer == RunsOn::Store ? kStoreMaxWaiting : kMaxWaiting;
}

PeerLanes::Clock::time_point PeerLanes::late_at(RunsOn peer, Clock::time_point arrival,
                                                std::chrono::milliseconds deadline) const {
  if (peer != RunsOn::Store) return arrival + deadline;
  const auto& lane = lanes_[lane_index(peer)];
  std::lock_guard lock(lane->mutex);
  return std::max(arrival, lane->last_finished) + deadline;
}

PeerLanes::PeerLanes() {
  for (auto& lane : lanes_)
    lane = std::make_shared<Lane>();
}

PeerLanes::~PeerLanes() {
  request_stop();
  join();
}

void PeerLanes::request_stop() {
  std::lock_guard lock(threads_mutex_);
  stopped_ = true;
  for (auto& thread : threads_)
    thread.request_stop();
}

void PeerLanes::join() {
  std::array<ServiceThread, kLanes> threads;
  {
    std::lock_guard lock(threads_mutex_);
    threads.swap(threads_);
  }
  for (auto& thread : threads)
    thread.join();
  // What the dropped calls held (the application, their answers) goes now.
  for (auto& lane : lanes_) {
    std::lock_guard lock(lane->mutex);
    lane->waiting.clear();
  }
}

bool PeerLanes::run(RunsOn peer, framework::Responder responder, std::function<void()> work) {
  const std::size_t index = lane_index(peer);
  const auto& lane = lanes_[index];
  {
    std::lock_guard lock(threads_mutex_);
    if (stopped_) return false;
    if (!threads_[index].joinable())
      threads_[index] = start_event_service(std::make_unique<LaneService>(LaneService{lane}));
  }
  {
    std::lock_guard lock(lane->mutex);
    // Calls answered by their deadline leave only when room is needed: a
    // look at every waiting call on each arrival would cost the main thread
    // dearly during a burst on the store's long lane.
    const std::size_t limit = max_waiting(peer);
    if (lane->waiting.size() >= limit) {
      std::erase_if(lane->waiting,
                    [](const Lane::Call& call) { return call.responder.answered(); });
    }
    if (lane->waiting.size() >= limit) return false;
    lane->waiting.push_back({std::move(responder), std::move(work)});
  }
  lane->wake.notify_one();
  return true;
}

}  // namespace pelko::commands
