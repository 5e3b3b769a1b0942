#pragma once
// Base64 encoding, for the data URLs the page receives.
#include <cstdint>
#include <span>
#include <string>

namespace pelko {

// Appends the standard, padded Base64 of bytes to out, without line breaks;
// appending lets a data URL be built in one buffer.
void append_base64(std::string& out, std::span<const std::uint8_t> bytes);

}  // namespace pelko
