#pragma once
// JSON as it crosses the page boundary: records keep their declared key order.
#include <nlohmann/json.hpp>

namespace pelko {

using Json = nlohmann::ordered_json;

}  // namespace pelko
