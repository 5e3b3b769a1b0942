#pragma once
// The store's notion of "now": whole Unix milliseconds, 0 before 1970. It is
// a seam so tests can hold time still or move it on.
#include <chrono>
#include <cstdint>
#include <functional>

namespace pelko::storage {

using UnixMillisClock = std::function<std::int64_t()>;

inline std::int64_t system_unix_millis() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
  return millis < 0 ? 0 : static_cast<std::int64_t>(millis);
}

}  // namespace pelko::storage
