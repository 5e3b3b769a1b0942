#pragma once
// One sound on the sound server's default playback device: a clip played
// once, or round and round until the stream ends. It lives on the thread
// that iterates its connection's loop, and ends before that connection.
#include <pulse/stream.h>

#include <memory>

#include "core/expected.hpp"
#include "platform/pulse/connection.hpp"
#include "sound/sound_clip.hpp"

namespace pelko::sound {

enum class Repeat { Once, Loop };

class PlaybackStream {
 public:
  // Waits, within the connection's deadline, until the server plays it.
  static Expected<std::unique_ptr<PlaybackStream>> open(
      platform::pulse::PulseConnection& connection, SoundClip clip, Repeat repeat, float volume);
  ~PlaybackStream();  // silent at once
  PlaybackStream(const PlaybackStream&) = delete;
  PlaybackStream& operator=(const PlaybackStream&) = delete;

  // A linear gain, 0..1, as the server's volume of this stream.
  Expected<void> set_volume(platform::pulse::PulseConnection& connection, float volume);
  // A clip played once has been heard to its end, or the stream failed.
  bool finished() const;

 private:
  PlaybackStream(pa_stream* stream, SoundClip clip, Repeat repeat)
      : stream_(stream), clip_(std::move(clip)), repeat_(repeat) {}

  static void on_writable(pa_stream* stream, std::size_t bytes, void* self);
  static void on_drained(pa_stream* stream, int success, void* self);
  void write(std::size_t bytes);

  pa_stream* stream_;
  SoundClip clip_;
  Repeat repeat_;
  std::size_t next_ = 0;  // the next sample to write
  pa_operation* drain_ = nullptr;
  bool drained_ = false;
};

}  // namespace pelko::sound
