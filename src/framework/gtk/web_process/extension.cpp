// Loaded by WebKit into each web process before any page runs; the
// initialization data is the address of the program's bus for web processes.
#include <webkit2/webkit-web-extension.h>

#include "bus_redirect.hpp"
#include "full_collection.hpp"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension* extension, const GVariant* data) {
  pelko::web_process::redirect_session_bus(data);
  pelko::web_process::start_full_collections(extension);
}
