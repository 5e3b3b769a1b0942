// A notification server on the session bus, for tests.
#include "support/fake_notification_server.hpp"

namespace pelko::testing {
namespace {

// Puts two services on the session bus: one answers org.freedesktop.Notifications and gives out
// ids, the other answers calls to org.gtk.Notifications with an empty tuple. The introspection
// texts and the handlers have to agree on the argument types, since the handlers build and unpack
// tuples by the same signatures. A client's CloseNotification goes through close(), as a test's
// own call does, so both lead to the same signal.
constexpr const char* kIntrospection = R"(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
</node>)";

constexpr const char* kGtkIntrospection = R"(
<node>
  <interface name="org.gtk.Notifications">
    <method name="AddNotification">
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="a{sv}" direction="in"/>
    </method>
    <method name="RemoveNotification">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
    </method>
  </interface>
</node>)";

}  // namespace

FakeNotificationServer::FakeNotificationServer() {
  service_ = std::make_unique<BusService>(
      "org.freedesktop.Notifications", "/org/freedesktop/Notifications", kIntrospection,
      [this](const std::string&, const std::string& method, GVariant* parameters,
             GError**) -> GVariant* {
        if (method == "Notify") {
          ++notify_calls_;
          guint32 replaces = 0;
          // The id to replace is the second of the eight arguments; the others are left unread.
          g_variant_get_child(parameters, 1, "u", &replaces);
          // A replaced id is answered unchanged and uses up no number. Counting before answering
          // makes 1 the first id, as 0 means nothing is replaced: new, new, replace 1, new gives
          // 1, 2, 1, 3.
          return g_variant_new("(u)", replaces != 0 ? replaces : ++last_id_);
        }
        if (method == "CloseNotification") {
          guint32 id = 0;
          g_variant_get(parameters, "(u)", &id);
          close(id);
          return g_variant_new("()");
        }
        if (method == "GetCapabilities") {
          const gchar* capabilities[] = {"body", nullptr};
          return g_variant_new("(^as)", capabilities);
        }
        // Reached by whatever the checks above did not take, which among the declared methods
        // leaves GetServerInformation.
        return g_variant_new("(ssss)", "fake", "pelko tests", "1", "1.2");
      });
  gtk_service_ = std::make_unique<BusService>(
      "org.gtk.Notifications", "/org/gtk/Notifications", kGtkIntrospection,
      [](const std::string&, const std::string&, GVariant*, GError**) -> GVariant* {
        return g_variant_new("()");
      });
}

void FakeNotificationServer::close(std::uint32_t id) {
  // The id is not compared with those given out, so an unknown one is signalled too.
  service_->emit_signal("NotificationClosed", g_variant_new("(uu)", id, 3u));
}

}  // namespace pelko::testing
