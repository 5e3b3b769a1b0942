#pragma once
// The built page, embedded at build time (the source is generated).
#include <string>
#include <vector>

#include "framework/assets.hpp"

namespace pelko::shell {

std::vector<framework::EmbeddedAsset> embedded_assets();
// Hash sources ("'sha256-…'") of the page's scripts.
std::vector<std::string> embedded_script_hashes();

}  // namespace pelko::shell
