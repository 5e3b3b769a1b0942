// Loaded by WebKit into each web process before any page runs: points the
// process's session bus at the program's own bus for web processes (see
// ../web_process_bus.hpp), whose address is the initialization data.
#include <webkit2/webkit-web-extension.h>

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize_with_user_data(
    WebKitWebExtension*, const GVariant* data) {
  auto* address = const_cast<GVariant*>(data);
  if (address == nullptr || !g_variant_is_of_type(address, G_VARIANT_TYPE_STRING)) return;
  // Other threads of the process may read the environment meanwhile. When the
  // variable is there already (a session bus runs), the C library swaps its
  // value in place, which a concurrent reader survives.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", g_variant_get_string(address, nullptr), TRUE);
}
