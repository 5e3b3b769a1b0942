#pragma once
#include <glib.h>

namespace pelko::web_process {

// Points the process's session bus at the program's own bus for web
// processes (see ../web_process_bus.hpp), whose address is data.
void redirect_session_bus(const GVariant* data);

}  // namespace pelko::web_process
