// A pulse playback stream fed from memory as the server asks for more.
#include "sound/playback_stream.hpp"

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>

namespace pelko::sound {
namespace {

using platform::pulse::PulseConnection;

// The server holds about this much ahead of what is heard: little enough that
// a loop's end is prompt, enough to ride out a busy moment of this thread.
constexpr std::uint32_t kBufferedMs = 200;

pa_cvolume mono_volume(float volume) {
  pa_cvolume levels;
  pa_cvolume_set(&levels, 1, pa_sw_volume_from_linear(volume));
  return levels;
}

}  // namespace

Expected<std::unique_ptr<PlaybackStream>> PlaybackStream::open(PulseConnection& connection,
                                                               SoundClip clip, Repeat repeat,
                                                               float volume) {
  const pa_sample_spec spec{PA_SAMPLE_S16LE, clip.rate, 1};
  pa_stream* stream = pa_stream_new(
      connection.context(), repeat == Repeat::Loop ? "Ambient sound" : "Sound", &spec, nullptr);
  if (stream == nullptr) return fail(connection.last_error());
  const auto rate = clip.rate;
  std::unique_ptr<PlaybackStream> playback(new PlaybackStream(stream, std::move(clip), repeat));
  pa_stream_set_write_callback(stream, &PlaybackStream::on_writable, playback.get());

  const auto buffered = static_cast<std::uint32_t>(rate * 2 * kBufferedMs / 1000);
  const pa_buffer_attr buffer{.maxlength = static_cast<std::uint32_t>(-1),
                              .tlength = buffered,
                              .prebuf = static_cast<std::uint32_t>(-1),
                              .minreq = static_cast<std::uint32_t>(-1),
                              .fragsize = static_cast<std::uint32_t>(-1)};
  // The volume is given, never left to the server: it would restore the last
  // one a stream of this program had, a loop's quiet level for a chime.
  const pa_cvolume levels = mono_volume(volume);
  if (pa_stream_connect_playback(stream, nullptr, &buffer, PA_STREAM_ADJUST_LATENCY, &levels,
                                 nullptr) < 0) {
    return fail(connection.last_error());
  }
  auto ready = connection.wait_until([stream] {
    const pa_stream_state_t state = pa_stream_get_state(stream);
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
  });
  if (!ready) return fail(ready.error());
  if (pa_stream_get_state(stream) != PA_STREAM_READY) return fail(connection.last_error());
  return playback;
}

PlaybackStream::~PlaybackStream() {
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  if (drain_ != nullptr) {
    pa_operation_cancel(drain_);
    pa_operation_unref(drain_);
  }
  pa_stream_disconnect(stream_);
  pa_stream_unref(stream_);
}

void PlaybackStream::on_writable(pa_stream*, std::size_t bytes, void* self) {
  static_cast<PlaybackStream*>(self)->write(bytes);
}

void PlaybackStream::on_drained(pa_stream*, int, void* self) {
  static_cast<PlaybackStream*>(self)->drained_ = true;
}

void PlaybackStream::write(std::size_t bytes) {
  const auto& samples = clip_.samples;
  for (std::size_t room = bytes / 2; room > 0;) {
    if (next_ == samples.size()) {
      if (repeat_ == Repeat::Once) break;
      next_ = 0;
    }
    const std::size_t count = std::min(room, samples.size() - next_);
    if (pa_stream_write(stream_, samples.data() + next_, count * 2, nullptr, 0, PA_SEEK_RELATIVE) <
        0) {
      return;
    }
    next_ += count;
    room -= count;
  }
  // Written to its end: the drain has the server start a clip shorter than
  // its buffer and says when the last sample was heard.
  if (repeat_ == Repeat::Once && next_ == samples.size() && drain_ == nullptr && !drained_) {
    drain_ = pa_stream_drain(stream_, &PlaybackStream::on_drained, this);
    if (drain_ == nullptr) drained_ = true;
  }
}

Expected<void> PlaybackStream::set_volume(PulseConnection& connection, float volume) {
  const pa_cvolume levels = mono_volume(volume);
  return connection.wait(pa_context_set_sink_input_volume(
      connection.context(), pa_stream_get_index(stream_), &levels, nullptr, nullptr));
}

bool PlaybackStream::finished() const {
  return drained_ || !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_));
}

}  // namespace pelko::sound
