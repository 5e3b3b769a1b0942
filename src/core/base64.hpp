#pragma once
// Base64, for the data URLs the page receives and the sound it sends.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.hpp"

namespace pelko {

// Appends the standard, padded Base64 of bytes to out, without line breaks;
// appending lets a data URL be built in one buffer.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

// The bytes of standard, padded Base64 without line breaks or spaces; any
// other text is an error (what the page sends is exact, so anything else is
// a fault to report rather than to guess around).
Expected<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace pelko
