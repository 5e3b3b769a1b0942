#pragma once
// Errors are values: every fallible operation answers its result or the exact
// user-facing error text.
#include <expected>
#include <string>
#include <utility>

namespace pelko {

template <class T>
using Expected = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string text) {
  return std::unexpected<std::string>(std::move(text));
}

}  // namespace pelko
