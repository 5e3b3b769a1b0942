// A private message bus for the web processes, in place of the session bus.
#include "framework/gtk/web_process_bus.hpp"

#include <algorithm>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// What a client calls on a message bus when it connects, claims a name or
// listens for signals. Anything else is answered as an unknown method.
constexpr const char* kBusInterfaceXml = R"(<node>
  <interface name="org.freedesktop.DBus">
    <method name="Hello"><arg direction="out" type="s"/></method>
    <method name="RequestName">
      <arg direction="in" type="s"/><arg direction="in" type="u"/><arg direction="out" type="u"/>
    </method>
    <method name="ReleaseName"><arg direction="in" type="s"/><arg direction="out" type="u"/></method>
    <method name="AddMatch"><arg direction="in" type="s"/></method>
    <method name="RemoveMatch"><arg direction="in" type="s"/></method>
  </interface>
</node>)";

constexpr guint32 kPrimaryOwner = 1;  // RequestName: the name is the caller's
constexpr guint32 kReleased = 1;      // ReleaseName: the caller held it

GDBusInterfaceInfo* bus_interface() {
  // Parsed on the first call and kept for the life of the process, so all connections register the
  // same description.
  static GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kBusInterfaceXml, nullptr);
  return node->interfaces[0];
}

// GDBus checks the method name and argument types against the registered interface before calling
// this, so just the five declared methods arrive. The user data is the caller's own unique name,
// set when its connection was registered.
void answer(GDBusConnection*, const char*, const char*, const char*, const char* method, GVariant*,
            GDBusMethodInvocation* invocation, gpointer unique_name) {
  const std::string_view name(method);
  if (name == "Hello") {
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(s)", static_cast<const char*>(unique_name)));
  } else if (name == "RequestName") {
    // Granted without keeping a record: two clients that ask for the same name are both told they
    // own it.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", kPrimaryOwner));
  } else if (name == "ReleaseName") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", kReleased));
  } else {
    // AddMatch and RemoveMatch end here. A null value sends an empty reply, which their callers
    // wait for; the match rule itself is not kept.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }
}

constexpr GDBusInterfaceVTable kBusVTable = {answer, nullptr, nullptr, {}};

}  // namespace

std::unique_ptr<WebProcessBus> WebProcessBus::start() {
  gchar* guid = g_dbus_generate_guid();
  // With tmpdir GDBus picks the socket's name in that folder itself, so the address for clients
  // must be read back from the server, as the constructor does.
  const std::string listen = std::string("unix:tmpdir=") + g_get_tmp_dir();
  GDBusServer* server =
      g_dbus_server_new_sync(listen.c_str(), G_DBUS_SERVER_FLAGS_AUTHENTICATION_REQUIRE_SAME_USER,
                             guid, nullptr, nullptr, nullptr);
  g_free(guid);
  if (server == nullptr) return nullptr;
  std::unique_ptr<WebProcessBus> bus(new WebProcessBus(server));
  // Connected before the server starts, so no client is missed. The raw pointer stays good when
  // the unique_ptr moves, and the destructor disconnects it.
  g_signal_connect(server, "new-connection", G_CALLBACK(&WebProcessBus::on_new_connection),
                   bus.get());
  g_dbus_server_start(server);
  return bus;
}

WebProcessBus::WebProcessBus(GDBusServer* server)
    : server_(server), address_(g_dbus_server_get_client_address(server)) {}

WebProcessBus::~WebProcessBus() {
  // Handlers go first, here and for each client: a late on_closed would erase from clients_ while
  // the loop walks it, or reach a destroyed bus.
  g_signal_handlers_disconnect_by_data(server_, this);
  g_dbus_server_stop(server_);
  g_object_unref(server_);
  for (GDBusConnection* client : clients_) {
    g_signal_handlers_disconnect_by_data(client, this);
    g_dbus_connection_close(client, nullptr, nullptr, nullptr);
    g_object_unref(client);
  }
}

gboolean WebProcessBus::on_new_connection(GDBusServer*, GDBusConnection* connection,
                                          gpointer data) {
  return guard_entry(FALSE, [&]() -> gboolean {
    auto* self = static_cast<WebProcessBus*>(data);
    // The first client is :1.1, the next :1.2; a closed client's number is not used again. The
    // registration takes over the string and frees it with g_free.
    gchar* unique_name = g_strdup_printf(":1.%u", self->next_client_++);
    const guint registered =
        g_dbus_connection_register_object(connection, "/org/freedesktop/DBus", bus_interface(),
                                          &kBusVTable, unique_name, g_free, nullptr);
    if (registered == 0) return FALSE;
    // Keeping a reference and returning TRUE is how a handler claims the connection. GDBus handles
    // its messages only after this handler, so Hello finds the object registered.
    self->clients_.push_back(G_DBUS_CONNECTION(g_object_ref(connection)));
    g_signal_connect(connection, "closed", G_CALLBACK(&WebProcessBus::on_closed), self);
    return TRUE;
  });
}

void WebProcessBus::on_closed(GDBusConnection* connection, gboolean, GError*, gpointer data) {
  guard_entry([&] {
    auto* self = static_cast<WebProcessBus*>(data);
    auto found = std::find(self->clients_.begin(), self->clients_.end(), connection);
    if (found == self->clients_.end()) return;
    self->clients_.erase(found);
    g_signal_handlers_disconnect_by_data(connection, self);
    // Gives back the reference taken in on_new_connection, last because the disconnect above still
    // needs the connection.
    g_object_unref(connection);
  });
}

}  // namespace pelko::framework::gtk
