#include "core/base64.hpp"

#include <glib.h>

namespace pelko {

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  gchar* encoded = g_base64_encode(bytes.data(), bytes.size());
  std::string out(encoded);
  g_free(encoded);
  return out;
}

}  // namespace pelko
