// Reading and setting the master volume over an endpoint, with the error texts.
#include "volume/volume_endpoint.hpp"

namespace pelko::volume {

// Both functions call open once, run the endpoint's steps in order and return at a failed step
// with its name before the system's text; only the closing mute read of the write may fail without
// an error. Errors from open pass unchanged because they already carry a prefix.
Expected<VolumeState> read_volume_with(const EndpointOpener& open) {
  auto endpoint = open();
  if (!endpoint) return fail(endpoint.error());
  auto scalar = (*endpoint)->master_level_scalar();
  if (!scalar) return fail("GetMasterVolumeLevelScalar failed: " + scalar.error());
  auto muted = (*endpoint)->mute();
  if (!muted) return fail("GetMute failed: " + muted.error());
  return VolumeState{percent_from_scalar(*scalar), *muted};
}

Expected<VolumeState> write_volume_with(const EndpointOpener& open, std::uint8_t percent,
                                        std::optional<bool> muted) {
  auto endpoint = open();
  if (!endpoint) return fail(endpoint.error());
  const std::uint8_t limited = percent < 100 ? percent : 100;
  auto level_set = (*endpoint)->set_master_level_scalar(scalar_from_percent(limited));
  if (!level_set) return fail("SetMasterVolumeLevelScalar failed: " + level_set.error());
  // The level is already set by now, so a failing mute step returns an error with the new level
  // left in place.
  if (muted) {
    auto mute_set = (*endpoint)->set_mute(*muted);
    if (!mute_set) return fail("SetMute failed: " + mute_set.error());
  }
  auto read_back = (*endpoint)->mute();
  return VolumeState{limited, read_back ? *read_back : muted.value_or(false)};
}

}  // namespace pelko::volume
