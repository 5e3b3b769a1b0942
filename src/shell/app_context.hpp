#pragma once
#include "framework/context.hpp"

namespace pelko::shell {

inline constexpr const char* kIdentifier = "com.pelko.desktop";

// The content security policy of the page, without the script hashes.
std::string page_csp();

// Identity, the window `main`, the policy, the capability and the page.
framework::AppContext build_app_context();

}  // namespace pelko::shell
