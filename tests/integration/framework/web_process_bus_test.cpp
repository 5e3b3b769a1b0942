// The web processes' own bus: a client connects to it as to a message bus,
// claims a media player's name there, and the session bus never sees it.
#include "framework/gtk/web_process_bus.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/bus_service.hpp"

namespace pelko::framework::gtk {
namespace {

using namespace std::chrono_literals;

// Runs a GDBus client on a second thread against a freshly started WebProcessBus while the main
// thread runs its loop. The client connects, claims this name, asks the session bus about it and
// leaves its findings in locals of the test. The main thread checks those only after joining the
// client.
constexpr const char* kPlayerName = "org.mpris.MediaPlayer2.webprocessbustest";

// Asks over a new connection of its own. A call without a reply answers false, the same as a name
// nobody owns.
bool session_bus_has(const char* name) {
  GDBusConnection* session = testing::new_session_connection();
  GVariant* reply =
      testing::call_method(session, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name));
  // A gboolean, not a bool: g_variant_get writes a whole int for "b".
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(session);
  return owned != FALSE;
}

TEST(WebProcessBus, AClientConnectsAndClaimsANameThatOnlyThisBusKnows) {
  auto bus = WebProcessBus::start();
  ASSERT_TRUE(bus);
  EXPECT_TRUE(bus->address().starts_with("unix:")) << bus->address();

  // As WebKit's web process connects: its own connection, blocking, from a
  // thread other than the one serving the bus.
  std::atomic<bool> acquired = false;
  std::atomic<bool> done = false;
  // Starts as true so that a client that never connects fails the last check.
  std::atomic<bool> on_session_bus = true;
  std::string unique_name;
  std::thread client([&] {
    GMainContext* context = g_main_context_new();
    // The name callback goes to the context that is the thread's default when the name is asked
    // for; the loop below iterates this one.
    g_main_context_push_thread_default(context);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        bus->address().c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (connection != nullptr) {
      unique_name = g_dbus_connection_get_unique_name(connection);
      const guint owner = g_bus_own_name_on_connection(
          connection, kPlayerName, G_BUS_NAME_OWNER_FLAGS_NONE,
          +[](GDBusConnection*, const char*, gpointer flag) {
            static_cast<std::atomic<bool>*>(flag)->store(true);
          },
          nullptr, &acquired, nullptr);
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (!acquired && std::chrono::steady_clock::now() < deadline) {
        // Does not block, so the deadline is looked at about every 5 ms.
        g_main_context_iteration(context, FALSE);
        std::this_thread::sleep_for(5ms);
      }
      // Asked while the name is still held: once it is given up, the answer would prove nothing.
      on_session_bus = session_bus_has(kPlayerName);
      g_bus_unown_name(owner);
      g_object_unref(connection);
    } else {
      g_error_free(error);
    }
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
    done = true;
  });
  testing::run_main_loop_until([&] { return done.load(); }, 30s);
  client.join();

  // Stays empty when the connection failed, so this check covers that too.
  EXPECT_EQ(unique_name, ":1.1");
  EXPECT_TRUE(acquired) << "the name was not given";
  EXPECT_FALSE(on_session_bus) << "the name reached the session bus";
}

}  // namespace
}  // namespace pelko::framework::gtk
