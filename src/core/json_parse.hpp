#pragma once
// Parsing JSON text that comes from outside. Unlike Json::parse it bounds the
// nesting (deep trees would overflow the stack of every recursive walk that
// follows: copies, dumps, decoders) and notices a key given twice in one
// object instead of quietly keeping the last value.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.hpp"
#include "core/json.hpp"

namespace pelko {

// Arrays and objects open at once; the outermost one is level 1.
inline constexpr std::size_t kJsonMaxDepth = 256;

struct DuplicateKey {
  std::string key;
  // Keys of the objects that hold it, outermost first (arrays in between are
  // not named).
  std::vector<std::string> path;
};

struct CheckedJson {
  Json value;
  // The first key found twice in one object; the tree then holds one of its
  // values, and whoever reads it must refuse it.
  std::optional<DuplicateKey> duplicate;
};

// Fails with the parser's message for text that is not one JSON value, or
// with "nesting deeper than 256 levels".
Expected<CheckedJson> parse_json_checked(std::string_view text,
                                         std::size_t max_depth = kJsonMaxDepth);

}  // namespace pelko
