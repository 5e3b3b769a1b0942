// The default sink over libpulse's introspection calls.
#include "volume/pulse_endpoint.hpp"

#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <cmath>
#include <string>

namespace pelko::volume {
namespace {

using platform::pulse::pulse_error_text;
using platform::pulse::PulseConnection;

// One sink as the server described it. A wait can succeed without any sink having arrived, so
// found must be checked before the other fields are used.
struct SinkReading {
  bool found = false;
  std::uint32_t index = 0;
  pa_cvolume volume{};
  bool muted = false;
};

// The name is copied because libpulse keeps info only for the length of the callback. Without a
// default sink the string stays empty, which find_default_sink turns into an error.
void on_server_info(pa_context*, const pa_server_info* info, void* data) {
  auto* name = static_cast<std::string*>(data);
  if (info != nullptr && info->default_sink_name != nullptr) *name = info->default_sink_name;
}

void on_sink_info(pa_context*, const pa_sink_info* info, int end, void* data) {
  auto* reading = static_cast<SinkReading*>(data);
  // libpulse ends the list with an extra call that has end set and no info, negative if the lookup
  // failed; neither may touch the reading.
  if (end != 0 || info == nullptr) return;
  reading->found = true;
  reading->index = info->index;
  reading->volume = info->volume;
  reading->muted = info->mute != 0;
}

void on_success(pa_context*, int success, void* data) {
  *static_cast<int*>(data) = success;
}

// Works on a snapshot of one sink and addresses it by index, so it stays with that sink even if
// the server's default changes meanwhile.
class PulseSink final : public VolumeEndpoint {
 public:
  // Over a connection of its own (owned) or one that outlives it.
  PulseSink(PulseConnection& connection, SinkReading sink,
            std::unique_ptr<PulseConnection> owned = nullptr)
      : owned_(std::move(owned)), connection_(&connection), sink_(sink) {}

  Expected<float> master_level_scalar() override {
    // A loudest channel at half of PA_VOLUME_NORM gives 0.5; a sink amplified beyond the norm
    // gives more than 1.0.
    return static_cast<float>(pa_cvolume_max(&sink_.volume)) / static_cast<float>(PA_VOLUME_NORM);
  }

  // Read anew once something was set, so a read-back shows what the server holds.
  Expected<bool> mute() override {
    if (changed_) {
      auto reread = read_sink(*connection_, sink_.index);
      if (!reread) return fail(reread.error());
      sink_ = *reread;
      changed_ = false;
    }
    return sink_.muted;
  }

  Expected<void> set_master_level_scalar(float scalar) override {
    // Scales a copy, so the snapshot changes only through a reread. The loudest channel lands on
    // the new level and the others keep their ratio to it: channels at 1.0 and 0.5 set to 0.5
    // become 0.5 and 0.25.
    pa_cvolume volume = sink_.volume;
    const auto level = static_cast<pa_volume_t>(std::lround(scalar * PA_VOLUME_NORM));
    pa_cvolume_scale(&volume, level);
    int success = 0;
    return finish(pa_context_set_sink_volume_by_index(connection_->context(), sink_.index, &volume,
                                                      on_success, &success),
                  success);
  }

  Expected<void> set_mute(bool muted) override {
    int success = 0;
    return finish(pa_context_set_sink_mute_by_index(connection_->context(), sink_.index,
                                                    muted ? 1 : 0, on_success, &success),
                  success);
  }

  static Expected<SinkReading> read_sink(PulseConnection& connection, std::uint32_t index) {
    SinkReading reading;
    auto done = connection.wait(
        pa_context_get_sink_info_by_index(connection.context(), index, on_sink_info, &reading));
    if (!done) return fail(done.error());
    if (!reading.found) return fail(pulse_error_text(PA_ERR_NOENTITY));
    return reading;
  }

 private:
  // success is a reference because on_success writes it while the wait runs the loop; a copy taken
  // at the call would still hold 0.
  Expected<void> finish(pa_operation* operation, const int& success) {
    // Set before the outcome is known: a request that failed or ran out of time may still have
    // reached the server, so the next mute() must ask again.
    changed_ = true;
    auto done = connection_->wait(operation);
    if (!done) return done;
    // The exchange itself worked but the server refused the request, so the reason comes from the
    // connection.
    if (success == 0) return fail(connection_->last_error());
    return {};
  }

  // Null when the connection is borrowed. connection_ is the one used for calls in both cases; an
  // owned connection ends with the endpoint.
  std::unique_ptr<PulseConnection> owned_;
  PulseConnection* connection_;
  SinkReading sink_;
  bool changed_ = false;
};

// The default sink as the server names it now.
Expected<SinkReading> find_default_sink(PulseConnection& connection) {
  // Takes two exchanges, first the default sink's name and then the sink of that name. The sink
  // can vanish between them, which shows as found being false.
  pa_context* context = connection.context();
  std::string default_sink;
  auto served = connection.wait(pa_context_get_server_info(context, on_server_info, &default_sink));
  if (!served) return fail("GetDefaultAudioEndpoint failed: " + served.error());
  if (default_sink.empty())
    return fail("GetDefaultAudioEndpoint failed: " + pulse_error_text(PA_ERR_NOENTITY));

  SinkReading sink;
  auto read = connection.wait(
      pa_context_get_sink_info_by_name(context, default_sink.c_str(), on_sink_info, &sink));
  if (!read) return fail("Activate IAudioEndpointVolume failed: " + read.error());
  if (!sink.found)
    return fail("Activate IAudioEndpointVolume failed: " + pulse_error_text(PA_ERR_NOENTITY));
  return sink;
}

}  // namespace

Expected<std::unique_ptr<VolumeEndpoint>> open_default_sink() {
  auto connection = PulseConnection::connect();
  if (!connection) return fail("MMDeviceEnumerator failed: " + connection.error());
  auto sink = find_default_sink(**connection);
  if (!sink) return fail(sink.error());
  // Taken before the pointer is moved from, as *connection is null afterwards; the connection
  // object itself stays where it is.
  PulseConnection& borrowed = **connection;
  return std::unique_ptr<VolumeEndpoint>(new PulseSink(borrowed, *sink, std::move(*connection)));
}

Expected<VolumeState> read_volume() {
  return read_volume_with(open_default_sink);
}

Expected<VolumeState> read_volume_on(PulseConnection& connection) {
  // No ownership is passed to the endpoint, so the caller's connection stays open once the reading
  // is done.
  return read_volume_with([&connection]() -> Expected<std::unique_ptr<VolumeEndpoint>> {
    auto sink = find_default_sink(connection);
    if (!sink) return fail(sink.error());
    return std::unique_ptr<VolumeEndpoint>(new PulseSink(connection, *sink));
  });
}

Expected<VolumeState> write_volume(std::uint8_t percent, std::optional<bool> muted) {
  return write_volume_with(open_default_sink, percent, muted);
}

}  // namespace pelko::volume
