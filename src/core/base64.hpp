#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace pelko {

// Standard alphabet, padded.
std::string base64_encode(std::span<const std::uint8_t> bytes);

}  // namespace pelko
