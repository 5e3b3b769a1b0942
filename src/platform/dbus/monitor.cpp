// Becoming a monitor of a bus over a private connection.
#include "platform/dbus/monitor.hpp"

namespace pelko::platform::dbus {
namespace {

constexpr std::chrono::milliseconds kBecomeMonitorTimeout{5000};

}  // namespace

Expected<std::string> session_bus_address() {
  GError* error = nullptr;
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (address == nullptr) return take_error(error);
  std::string out(address);
  g_free(address);
  return out;
}

Expected<Connection> open_private_connection(const std::string& address) {
  GError* error = nullptr;
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection == nullptr) return take_error(error);
  g_dbus_connection_set_exit_on_close(connection, FALSE);
  return Connection(connection);
}

Expected<Connection> become_monitor(const std::string& address,
                                    const std::vector<std::string>& rules, MessageQueue& queue) {
  auto connection = open_private_connection(address);
  if (!connection) return fail(connection.error());
  // Filter first: the first monitored message may follow the reply at once.
  queue.attach(connection->get());
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
  for (const auto& rule : rules)
    g_variant_builder_add(&builder, "s", rule.c_str());
  auto reply =
      call(connection->get(),
           {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus.Monitoring",
            "BecomeMonitor", sink(g_variant_new("(asu)", &builder, 0u))},
           kBecomeMonitorTimeout);
  if (!reply) return fail(reply.error());
  return std::move(*connection);
}

}  // namespace pelko::platform::dbus
