// A media player on the session bus for tests, scripted with JSON:
//
//   fake_mpris_player <name> [<state>]
//
// takes org.mpris.MediaPlayer2.<name> and serves the Player interface from
// the state, an object with any of:
//   "status"    PlaybackStatus text ("Playing", "Paused", "Stopped")
//   "metadata"  Metadata entries; strings, string arrays, integers (int64),
//               numbers (double) and booleans keep their JSON type
//   "position"  Position in microseconds
//   "can"       Can… flags by property name; a flag left out is not served
//   "fail"      method name → error message, answered as
//               org.example.FakePlayer.Broken
//   "hang_ms"   how long each reading of the properties stalls the player
// PlayPause swaps "Playing" and "Paused". At the same path the interface
// org.pelko.Test.FakePlayer has Update(s state) (replaces the keys given) and
// Calls() → as (the Player methods called so far, in order).
#include <gio/gio.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

// Both interfaces are registered at one path with the same handlers. GDBus checks calls against
// these signatures first, so on_method can unpack its arguments without checking their types.
constexpr const char* kIntrospection = R"(<node>
  <interface name="org.mpris.MediaPlayer2.Player">
    <method name="PlayPause"/><method name="Play"/><method name="Pause"/>
    <method name="Next"/><method name="Previous"/><method name="Stop"/>
    <property name="PlaybackStatus" type="s" access="read"/>
    <property name="Metadata" type="a{sv}" access="read"/>
    <property name="Position" type="x" access="read"/>
    <property name="CanControl" type="b" access="read"/>
    <property name="CanPlay" type="b" access="read"/>
    <property name="CanPause" type="b" access="read"/>
    <property name="CanGoNext" type="b" access="read"/>
    <property name="CanGoPrevious" type="b" access="read"/>
  </interface>
  <interface name="org.pelko.Test.FakePlayer">
    <method name="Update"><arg name="state" type="s" direction="in"/></method>
    <method name="Calls"><arg name="calls" type="as" direction="out"/></method>
  </interface>
</node>)";

// The state and the call list need no lock, because GDBus runs the handlers on the main loop's
// thread, which is also the thread that fills the state at start.
Json state = Json::object();
std::vector<std::string> calls;

// Integers are tested before numbers in general, because is_number() holds for both: 5 becomes an
// int64 and 5.0 a double. Array items must be strings. Null and objects give nullptr, which drops
// the entry from the metadata.
GVariant* variant_of(const Json& value) {
  if (value.is_string()) return g_variant_new_string(value.get<std::string>().c_str());
  if (value.is_boolean()) return g_variant_new_boolean(value.get<bool>());
  if (value.is_number_integer()) return g_variant_new_int64(value.get<std::int64_t>());
  if (value.is_number()) return g_variant_new_double(value.get<double>());
  if (value.is_array()) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& item : value)
      g_variant_builder_add(&builder, "s", item.get<std::string>().c_str());
    return g_variant_builder_end(&builder);
  }
  return nullptr;
}

GVariant* player_property(const std::string& name) {
  if (name == "PlaybackStatus") {
    // The stall sits in this one property, so a GetAll, which reads them all in turn, waits once:
    // 500 means half a second, not half a second for each property. The sleep blocks the main
    // loop, so method calls wait as well.
    if (state.contains("hang_ms"))
      std::this_thread::sleep_for(std::chrono::milliseconds(state["hang_ms"].get<int>()));
    return g_variant_new_string(state.value("status", "Stopped").c_str());
  }
  if (name == "Position") return g_variant_new_int64(state.value("position", std::int64_t{0}));
  if (name == "Metadata") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_VARDICT);
    const Json metadata = state.value("metadata", Json::object());
    for (const auto& [key, value] : metadata.items()) {
      if (GVariant* item = variant_of(value))
        g_variant_builder_add(&builder, "{sv}", key.c_str(), item);
    }
    return g_variant_builder_end(&builder);
  }
  const Json can = state.value("can", Json::object());
  // A missing flag falls through to nullptr, which on_get_property turns into an error for a
  // single Get, while GetAll just omits the property.
  if (can.contains(name)) return g_variant_new_boolean(can[name].get<bool>());
  return nullptr;
}

// Each path answers the invocation exactly once and then returns, since answering hands the
// invocation over to GDBus.
void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
               const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
               gpointer) {
  const std::string name(method);
  if (std::string_view(interface) == "org.pelko.Test.FakePlayer") {
    if (name == "Update") {
      const gchar* text = nullptr;
      // The & borrows the text from parameters, so it is not freed here and must not outlive them.
      g_variant_get(parameters, "(&s)", &text);
      // With exceptions off, malformed text parses to a discarded value. That is not an object, so
      // the one check below rejects both bad JSON and JSON of another type.
      const Json update = Json::parse(text, nullptr, false);
      if (!update.is_object()) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.example.FakePlayer.BadState",
                                                   "state must be a JSON object");
        return;
      }
      // Replaces whole top-level values without merging inside them: after
      // {"can":{"CanPlay":true}} the other flags are gone, while "status" and "position" stay as
      // they were.
      for (const auto& [key, value] : update.items())
        state[key] = value;
      g_dbus_method_invocation_return_value(invocation, nullptr);
      return;
    }
    // Calls is the only other method of this interface, so it needs no test of the name.
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE_STRING_ARRAY);
    for (const auto& call : calls)
      g_variant_builder_add(&builder, "s", call.c_str());
    // The format "(as)" consumes the builder, so it is neither ended nor cleared here.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &builder));
    return;
  }
  // Recorded before the failure check, so calls that are answered with an error are listed too.
  calls.push_back(name);
  const Json failures = state.value("fail", Json::object());
  if (failures.contains(name)) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.example.FakePlayer.Broken",
                                               failures[name].get<std::string>().c_str());
    return;
  }
  // Only PlayPause changes the state; Play, Pause and Stop are recorded and answered. "Stopped" or
  // a missing status becomes "Playing".
  if (name == "PlayPause")
    state["status"] = state.value("status", "Stopped") == "Playing" ? "Paused" : "Playing";
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                          const gchar* property, GError** error, gpointer) {
  GVariant* value = player_property(property);
  // GetAll passes a null error, which g_set_error accepts.
  if (value == nullptr)
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no %s", property);
  return value;
}

}  // namespace

// Ends with 2 for bad arguments, 1 without a session bus and 3 when the name is not obtained or is
// lost.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <name> [<state JSON>]\n", argv[0]);
    return 2;
  }
  if (argc > 2) {
    state = Json::parse(argv[2], nullptr, false);
    if (!state.is_object()) {
      std::fprintf(stderr, "state must be a JSON object\n");
      return 2;
    }
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return 1;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
  static const GDBusInterfaceVTable vtable = {on_method, on_get_property, nullptr, {}};
  // The objects are registered before the name is requested, so a client that sees the name appear
  // can already call the player.
  for (int i = 0; node->interfaces[i] != nullptr; ++i) {
    g_dbus_connection_register_object(bus, "/org/mpris/MediaPlayer2", node->interfaces[i], &vtable,
                                      nullptr, nullptr, nullptr);
  }
  const std::string name = std::string("org.mpris.MediaPlayer2.") + argv[1];
  // The handler also runs when another process already owns the name. Exiting then keeps this
  // player from waiting in the bus's queue and taking the name over later.
  g_bus_own_name_on_connection(
      bus, name.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE, nullptr,
      +[](GDBusConnection*, const gchar*, gpointer) { std::exit(3); }, nullptr, nullptr);
  g_main_loop_run(g_main_loop_new(nullptr, FALSE));
  return 0;
}
