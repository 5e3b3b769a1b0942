// The player's thread: takes the queued requests, then iterates the sound
// server's loop, which feeds the streams, until the next request or until
// the connection has been idle long enough to close.
#include "sound/sound_player.hpp"

#include <condition_variable>
#include <deque>
#include <utility>
#include <vector>

#include "core/event_service.hpp"
#include "platform/pulse/connection.hpp"
#include "sound/playback_stream.hpp"

namespace pelko::sound {

using platform::pulse::PulseConnection;

// Carries sound requests from callers to one service thread, which owns the connection and the
// streams. A public method builds a Request; send() starts the thread if needed, puts the request
// in the Inbox and wakes the thread. PlayerService::step() then takes the whole queue, serves it
// in order, answering through each responder, and waits on the connection for more work. The Inbox
// mutex guards the queue and the published connection pointer, while thread_mutex_ guards the
// thread's start and end.
struct SoundPlayer::Request {
  enum class Kind { Once, StartLoop, LoopVolume, StopLoop };
  Kind kind;
  std::int64_t rate = 0;
  std::string samples;
  double volume = 1;
  framework::Responder responder;
};

// Shared by the callers and the player's thread.
struct SoundPlayer::Inbox {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Request> requests;
  // Remembers a wake that came while the thread was not waiting, and ends the wait even when no
  // request is queued.
  bool woken = false;
  // The thread's open connection, for wake(); changed only under the mutex.
  PulseConnection* connection = nullptr;

  // The thread may be asleep in either of two places: on the condition variable without a
  // connection, or in the connection's loop with one. Holding the mutex during the call keeps the
  // connection from being destroyed meanwhile, as disconnect() resets it under the same mutex.
  void wake() {
    std::lock_guard lock(mutex);
    woken = true;
    if (connection != nullptr) connection->wake();
    arrived.notify_all();
  }
};

namespace {

using Clock = std::chrono::steady_clock;
using Request = SoundPlayer::Request;

class PlayerService {
 public:
  explicit PlayerService(std::shared_ptr<SoundPlayer::Inbox> inbox) : inbox_(std::move(inbox)) {}
  ~PlayerService() { disconnect(); }
  PlayerService(const PlayerService&) = delete;
  PlayerService& operator=(const PlayerService&) = delete;

  void step() {
    std::deque<Request> requests;
    {
      std::unique_lock lock(inbox_->mutex);
      // With a connection open there is no wait here: play_on() waits in its loop instead, so the
      // streams keep being fed.
      if (!connection_) {
        inbox_->arrived.wait(lock, [&] { return inbox_->woken || !inbox_->requests.empty(); });
      }
      inbox_->woken = false;
      // Taking the whole queue at once lets requests be served without the mutex, so callers can
      // go on queueing while the server is slow.
      requests.swap(inbox_->requests);
    }
    for (auto& request : requests) {
      if (!request.responder.answered()) serve(request);
    }
    if (connection_) play_on();
  }

  void wake() { inbox_->wake(); }

 private:
  void serve(Request& request) {
    auto answer = [&request](const Expected<void>& done) {
      if (done) {
        request.responder.resolve(nullptr);
      } else {
        request.responder.reject(done.error());
      }
    };
    switch (request.kind) {
      case Request::Kind::Once:
        return answer(play_once(request));
      case Request::Kind::StartLoop:
        return answer(start_loop(request));
      case Request::Kind::LoopVolume:
        return answer(set_loop_volume(request.volume));
      case Request::Kind::StopLoop:
        loop_.reset();
        return answer({});
    }
  }

  Expected<void> play_once(const Request& request) {
    auto clip = read_sound_clip(request.rate, request.samples);
    if (!clip) return fail(clip.error());
    // Finished one-shots leave the list first, so they do not count towards the limit: with eight
    // listed and one finished, a new sound still fits.
    sweep();
    if (once_.size() >= SoundPlayer::kMaxPlaying) {
      return fail("too many sounds playing at once (" + std::to_string(SoundPlayer::kMaxPlaying) +
                  ")");
    }
    auto stream = open(std::move(*clip), Repeat::Once, 1.0f);
    if (!stream) return fail(stream.error());
    once_.push_back(std::move(*stream));
    return {};
  }

  Expected<void> start_loop(const Request& request) {
    auto clip = read_sound_clip(request.rate, request.samples);
    if (!clip) return fail(clip.error());
    auto volume = read_volume(request.volume);
    if (!volume) return fail(volume.error());
    // Only now, with clip and volume both accepted, does the old loop end; bad input leaves it
    // playing. If opening the new one then fails, no loop is left.
    loop_.reset();
    auto stream = open(std::move(*clip), Repeat::Loop, *volume);
    if (!stream) return fail(stream.error());
    loop_ = std::move(*stream);
    return {};
  }

  Expected<void> set_loop_volume(double requested) {
    auto volume = read_volume(requested);
    if (!volume) return fail(volume.error());
    if (!loop_ || !connection_) return {};
    connection_->renew_deadline();
    auto set = loop_->set_volume(*connection_, *volume);
    // This may destroy the loop along with the connection; the result is held separately and still
    // reaches the caller.
    if (!set) drop_failed_connection();
    return set;
  }

  Expected<std::unique_ptr<PlaybackStream>> open(SoundClip clip, Repeat repeat, float volume) {
    drop_failed_connection();
    if (!connection_) {
      auto made = PulseConnection::connect();
      if (!made) return fail(made.error());
      // Connecting happened before this lock, so callers were not held up by it. From here wake()
      // can reach the connection.
      std::lock_guard lock(inbox_->mutex);
      connection_ = std::move(*made);
      inbox_->connection = connection_.get();
    } else {
      connection_->renew_deadline();
    }
    // Set before the stream opens, so that a connection whose stream failed, but which is still
    // good, also lingers for the full time.
    busy_at_ = Clock::now();
    auto stream = PlaybackStream::open(*connection_, std::move(clip), repeat, volume);
    if (!stream) drop_failed_connection();
    return stream;
  }

  // Feeds the streams until a request comes, the last one-shot ends, or the
  // idle connection is closed.
  void play_on() {
    sweep();
    const bool idle = once_.empty() && !loop_;
    const auto now = Clock::now();
    if (!idle) busy_at_ = now;
    const auto idle_for = now - busy_at_;
    if (idle && idle_for >= SoundPlayer::kLinger) return disconnect();
    std::optional<std::chrono::milliseconds> longest;
    if (idle) {
      // Rounded up, so the wait does not end before the limit: after 1200 ms idle, 3800 ms remain,
      // and a last 0.4 ms becomes 1 ms rather than a zero wait. While a sound plays, no limit is
      // set.
      longest = std::chrono::ceil<std::chrono::milliseconds>(SoundPlayer::kLinger - idle_for);
    }
    if (!connection_->wait_for_messages(longest)) disconnect();
    // One-shots that ended during the wait are released now, so the next step can find the player
    // idle.
    sweep();
  }

  void sweep() {
    std::erase_if(once_, [](const auto& stream) { return stream->finished(); });
  }

  // A connection that failed, or whose server stopped answering within the
  // deadline, is dropped with its sounds; the next sound connects afresh.
  void drop_failed_connection() {
    if (connection_ && !PA_CONTEXT_IS_GOOD(pa_context_get_state(connection_->context()))) {
      disconnect();
    }
  }

  void disconnect() {
    // Streams go before the connection they play on. The pointer is cleared and the connection
    // destroyed under one lock, so wake() sees either a live connection or null.
    once_.clear();
    loop_.reset();
    std::lock_guard lock(inbox_->mutex);
    inbox_->connection = nullptr;
    connection_.reset();
  }

  std::shared_ptr<SoundPlayer::Inbox> inbox_;
  std::unique_ptr<PulseConnection> connection_;
  std::vector<std::unique_ptr<PlaybackStream>> once_;
  std::unique_ptr<PlaybackStream> loop_;
  Clock::time_point busy_at_{};
};

}  // namespace

SoundPlayer::SoundPlayer() : inbox_(std::make_shared<Inbox>()) {}

SoundPlayer::~SoundPlayer() {
  std::lock_guard lock(thread_mutex_);
  thread_.request_stop();
  thread_.join();
}

void SoundPlayer::send(Request request) {
  {
    std::lock_guard lock(thread_mutex_);
    // Every page stops any loop as it starts: before the first sound there
    // is none, and no thread is needed to say so.
    if (!thread_.joinable() && request.kind == Request::Kind::StopLoop) {
      return request.responder.resolve(nullptr);
    }
    // Checked and started under thread_mutex_, so two first callers cannot start two threads.
    if (!thread_.joinable()) thread_ = start_event_service(std::make_unique<PlayerService>(inbox_));
  }
  // The request is moved only if there is room, so a refused one still has its responder. The
  // refusal and the wake come after the lock is released; wake() takes the same mutex, which one
  // thread cannot lock twice.
  bool queued = false;
  {
    std::lock_guard lock(inbox_->mutex);
    if (inbox_->requests.size() < kMaxWaiting) {
      inbox_->requests.push_back(std::move(request));
      queued = true;
    }
  }
  if (!queued) {
    return request.responder.reject("too many sounds waiting for the sound server (" +
                                    std::to_string(kMaxWaiting) + ")");
  }
  inbox_->wake();
}

void SoundPlayer::play_once(std::int64_t rate, std::string samples,
                            framework::Responder responder) {
  // The 1 only fills the volume field: PlayerService opens one-shots at full gain without reading
  // it.
  send({Request::Kind::Once, rate, std::move(samples), 1, std::move(responder)});
}

void SoundPlayer::start_loop(std::int64_t rate, std::string samples, double volume,
                             framework::Responder responder) {
  send({Request::Kind::StartLoop, rate, std::move(samples), volume, std::move(responder)});
}

void SoundPlayer::set_loop_volume(double volume, framework::Responder responder) {
  // Rate and samples are placeholders here, as serving a volume change reads only the volume.
  send({Request::Kind::LoopVolume, 0, {}, volume, std::move(responder)});
}

void SoundPlayer::stop_loop(framework::Responder responder) {
  send({Request::Kind::StopLoop, 0, {}, 1, std::move(responder)});
}

}  // namespace pelko::sound
