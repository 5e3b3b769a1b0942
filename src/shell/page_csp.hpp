#pragma once
// The security policy the page runs under.
#include <string>

namespace pelko::shell {

// The content security policy of the page, without the script hashes. Its
// outside origins come from the page's own list of outside services, so the
// policy admits exactly what the page asks for.
std::string page_csp();

}  // namespace pelko::shell
