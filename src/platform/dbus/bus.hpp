#pragma once
// The session bus for the desktop services, through GIO. Calls may be made
// from any thread; every failure becomes one text: "<message> (<error name>)".
#include <gio/gio.h>

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/expected.hpp"

namespace pelko::platform::dbus {

struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
// An owned reference to a (non-floating) GVariant.
using Variant = std::unique_ptr<GVariant, VariantUnref>;

// Takes ownership of a new value (sinking a floating reference).
inline Variant sink(GVariant* value) {
  return Variant(value == nullptr ? nullptr : g_variant_ref_sink(value));
}

struct ConnectionUnref {
  void operator()(GDBusConnection* connection) const { g_object_unref(connection); }
};
using Connection = std::unique_ptr<GDBusConnection, ConnectionUnref>;

// "<message> (<D-Bus error name>)": the message without GIO's
// "GDBus.Error:<name>: " prefix, and the name the peer sent (or the standard
// name for a local failure such as a timeout).
std::string error_text(const GError* error);

// The failure for error, which it frees.
std::unexpected<std::string> take_error(GError* error);

// The session bus. A lost bus never ends the process: the connection is told
// not to exit when it closes.
Expected<Connection> session_bus();

// Asks for the process's shared session bus connection without waiting and
// tells it, once it is there, not to end the process when it closes. GIO
// makes the shared connection so that it does; libraries that use it (the
// tray's) would take the process down with a lost bus before anything else
// of ours asked for it.
void keep_running_without_session_bus();

struct MethodCall {
  std::string destination;
  std::string object_path;
  std::string interface;
  std::string method;
  Variant parameters;  // the argument tuple; null for none
};

// Calls one method and waits at most timeout for its reply tuple.
Expected<Variant> call(GDBusConnection* bus, const MethodCall& method_call,
                       std::chrono::milliseconds timeout);

// Sends every call at once and waits until each has its reply or its
// timeout: one slow peer costs at most one timeout, whatever the number of
// calls. Replies in the order of the calls.
std::vector<Expected<Variant>> call_all(GDBusConnection* bus, const std::vector<MethodCall>& calls,
                                        std::chrono::milliseconds timeout);

// The names on the bus (org.freedesktop.DBus.ListNames).
Expected<std::vector<std::string>> list_names(GDBusConnection* bus,
                                              std::chrono::milliseconds timeout);

// A call of org.freedesktop.DBus.Properties.GetAll for interface.
MethodCall get_all_properties(std::string destination, std::string object_path,
                              std::string_view interface);

}  // namespace pelko::platform::dbus
