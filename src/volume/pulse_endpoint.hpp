#pragma once
// The default sink of the sound server as the volume endpoint. The sink is
// looked up anew for every endpoint; its level is the loudest channel on
// pulse's own scale (PA_VOLUME_NORM is 1.0), and setting a level scales every
// channel of the sink's own map, so balance and channel count are kept.
#include "platform/pulse/connection.hpp"
#include "volume/volume_endpoint.hpp"

namespace pelko::volume {

// Connects and finds the default sink. Errors: "MMDeviceEnumerator failed: "
// (no server), "GetDefaultAudioEndpoint failed: " (no default sink),
// "Activate IAudioEndpointVolume failed: " (the default sink cannot be read).
Expected<std::unique_ptr<VolumeEndpoint>> open_default_sink();

// The master volume of the default sink.
Expected<VolumeState> read_volume();
// The same over a connection that stays open (its deadline renewed by the
// caller); the server is asked anew which sink is the default.
Expected<VolumeState> read_volume_on(platform::pulse::PulseConnection& connection);
Expected<VolumeState> write_volume(std::uint8_t percent, std::optional<bool> muted);

}  // namespace pelko::volume
