#include "bus_redirect.hpp"

namespace pelko::web_process {

void redirect_session_bus(const GVariant* data) {
  auto* address = const_cast<GVariant*>(data);
  if (address == nullptr || !g_variant_is_of_type(address, G_VARIANT_TYPE_STRING)) return;
  // Other threads of the process may read the environment meanwhile. When the
  // variable is there already (a session bus runs), the C library swaps its
  // value in place, which a concurrent reader survives.
  g_setenv("DBUS_SESSION_BUS_ADDRESS", g_variant_get_string(address, nullptr), TRUE);
}

}  // namespace pelko::web_process
