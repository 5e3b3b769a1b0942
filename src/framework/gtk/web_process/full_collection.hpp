#pragma once
#include <webkit2/webkit-web-extension.h>

namespace pelko::web_process {

// Watches the process's anonymous memory and runs a full collection of the
// script engine when it has grown past where it settled (see
// full_collection_pace.hpp). Does nothing when the engine offers no such
// collection.
void start_full_collections(WebKitWebExtension* extension);

}  // namespace pelko::web_process
