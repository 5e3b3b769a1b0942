#pragma once
// The default playback device's volume controls, and the read and write
// steps over them with their error texts. The system's device lives behind
// VolumeEndpoint so the steps can be checked without a sound server.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "core/expected.hpp"
#include "volume/volume_state.hpp"

namespace pelko::volume {

class VolumeEndpoint {
 public:
  virtual ~VolumeEndpoint() = default;

  // Errors are the system's text, without a step prefix.
  virtual Expected<float> master_level_scalar() = 0;
  virtual Expected<bool> mute() = 0;
  virtual Expected<void> set_master_level_scalar(float scalar) = 0;
  virtual Expected<void> set_mute(bool muted) = 0;
};

// Opens the current default device; its errors carry their step prefix.
using EndpointOpener = std::function<Expected<std::unique_ptr<VolumeEndpoint>>()>;

Expected<VolumeState> read_volume_with(const EndpointOpener& open);

// Sets the level (percent limited to 100), then the mute state when given,
// then reads the mute state back. The answer holds the limited request and
// the mute state read back (the requested one, else false, when that read
// fails).
Expected<VolumeState> write_volume_with(const EndpointOpener& open, std::uint8_t percent,
                                        std::optional<bool> muted);

}  // namespace pelko::volume
