#pragma once
// The text of a system error number, as every failure that comes from a call to
// the system reads.
#include <string>

namespace pelko {

// The system's message for an errno value followed by " (os error N)".
std::string os_error_text(int error_number);

}  // namespace pelko
