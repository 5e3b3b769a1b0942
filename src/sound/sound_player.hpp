#pragma once
// Plays the page's sounds through the sound server, on a thread of its own
// with its own connection: one-shots (several may sound at once, each its own
// stream) and one loop with a volume that can move while it plays. Callers
// never wait: each request is queued and answered through its responder once
// the sound plays or the change is made, or with the error text (bad input, no
// sound server, a server that does not answer within the connection's
// deadline). The connection is opened for the first sound and closed once
// nothing has played for a few seconds.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "core/thread.hpp"
#include "framework/ipc.hpp"

namespace pelko::sound {

class SoundPlayer {
 public:
  // Requests waiting at most; later ones are refused at once.
  static constexpr std::size_t kMaxWaiting = 32;
  // One-shots sounding at once at most; later ones are refused.
  static constexpr std::size_t kMaxPlaying = 8;
  // How long the connection stays open once nothing plays.
  static constexpr std::chrono::milliseconds kLinger{5000};

  SoundPlayer();
  ~SoundPlayer();  // silences everything, ends the thread
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Any thread. samples: base64 of signed 16-bit little-endian mono samples
  // at rate Hz (see sound_clip.hpp); volume: a linear gain, 0..1.
  void play_once(std::int64_t rate, std::string samples, framework::Responder responder);
  // Replaces the loop playing, if any.
  void start_loop(std::int64_t rate, std::string samples, double volume,
                  framework::Responder responder);
  // With no loop playing it changes nothing and succeeds.
  void set_loop_volume(double volume, framework::Responder responder);
  void stop_loop(framework::Responder responder);

  struct Request;
  struct Inbox;

 private:
  void send(Request request);

  std::shared_ptr<Inbox> inbox_;
  std::mutex thread_mutex_;
  ServiceThread thread_;  // started with the first request
};

}  // namespace pelko::sound
