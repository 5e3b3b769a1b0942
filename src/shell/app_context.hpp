#pragma once
// The application's context: what the window, its page and their policy are
// built from.
#include "framework/context.hpp"

namespace pelko::shell {

inline constexpr const char* kIdentifier = "com.pelko.desktop";

// Identity, the window `main`, the policy, the capability and the page.
framework::AppContext build_app_context();

}  // namespace pelko::shell
