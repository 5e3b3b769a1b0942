// A service on a test bus, served by a thread of its own.
#include "support/bus_service.hpp"

#include <future>

namespace pelko::testing {

// Runs a D-Bus service for a test on a private connection and a main loop in its own thread, and
// offers helpers for calling services from the test's side. The constructor returns once the
// thread has tried to connect and export the object, but the name arrives later through the loop,
// so a test waits for it before relying on it. Method and property handlers run on the service
// thread, so state they share with the test needs its own synchronisation. The destructor stops
// the loop before it releases what the callbacks use.
BusService::BusService(std::string name, std::string path, std::string introspection_xml,
                       MethodHandler on_method, PropertyHandler on_property)
    : name_(std::move(name)),
      path_(std::move(path)),
      xml_(std::move(introspection_xml)),
      on_method_(std::move(on_method)),
      on_property_(std::move(on_property)) {
  context_ = g_main_context_new();
  loop_ = g_main_loop_new(context_, FALSE);
  std::promise<void> ready;
  auto started = ready.get_future();
  thread_ = std::thread([this, &ready] {
    // GDBus delivers callbacks to the context that is the thread's default at registration, so
    // this must come before serve. Otherwise they would go to the global default context, which
    // this thread does not run.
    g_main_context_push_thread_default(context_);
    serve();
    // Signalled after serve, so connection_ and interface_ are set when the constructor returns.
    // The promise lives on the constructor's stack, which the wait below keeps in place.
    ready.set_value();
    g_main_loop_run(loop_);
    g_main_context_pop_thread_default(context_);
  });
  started.wait();
}

BusService::~BusService() {
  // The service thread owns the context, so this queues the quit for its loop instead of running
  // it here. A quit called directly before the loop had started would be lost.
  g_main_context_invoke(
      context_,
      +[](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      loop_);
  // No callback can run after the join, so the connection and this object can be taken down.
  thread_.join();
  if (connection_ != nullptr) {
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
  }
  g_main_loop_unref(loop_);
  g_main_context_unref(context_);
}

void BusService::serve() {
  connection_ = new_session_connection();
  if (connection_ == nullptr) return;
  GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml_.c_str(), nullptr);
  if (node == nullptr || node->interfaces == nullptr || node->interfaces[0] == nullptr) return;
  // Copied, because the node that holds the name is released below; emit_signal needs it later.
  interface_ = node->interfaces[0]->name;
  static const GDBusInterfaceVTable vtable = {
      +[](GDBusConnection*, const gchar* sender, const gchar*, const gchar*, const gchar* method,
          GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self_ptr) {
        auto* self = static_cast<BusService*>(self_ptr);
        GError* error = nullptr;
        GVariant* reply = self->on_method_(sender, method, parameters, &error);
        if (reply != nullptr) {
          g_dbus_method_invocation_return_value(invocation, reply);
        } else {
          // Returning the error copies it, so it still has to be freed here. A handler that
          // answers null must have set it.
          g_dbus_method_invocation_return_gerror(invocation, error);
          g_error_free(error);
        }
      },
      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* property,
          GError** error, gpointer self_ptr) -> GVariant* {
        auto* self = static_cast<BusService*>(self_ptr);
        // With no property handler given, each property read ends in the unknown property error.
        GVariant* value = self->on_property_ ? self->on_property_(property) : nullptr;
        if (value == nullptr) {
          g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s",
                      property);
        }
        return value;
      },
      nullptr,
      {}};
  g_dbus_connection_register_object(connection_, path_.c_str(), node->interfaces[0], &vtable, this,
                                    nullptr, nullptr);
  g_dbus_node_info_unref(node);
  g_bus_own_name_on_connection(
      connection_, name_.c_str(), G_BUS_NAME_OWNER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, gpointer self_ptr) {
        auto* self = static_cast<BusService*>(self_ptr);
        // The time is written before the atomic flag, so a thread that sees owned_ as true also
        // sees the finished time.
        self->owned_at_ = std::chrono::steady_clock::now();
        self->owned_ = true;
      },
      nullptr, this, nullptr);
}

bool BusService::wait_until_owned(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!owned_ && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return owned_;
}

// No destination is named, so the signal goes to every subscriber on the bus whose match fits. A
// floating parameters value is consumed.
void BusService::emit_signal(const std::string& signal, GVariant* parameters) {
  g_dbus_connection_emit_signal(connection_, nullptr, path_.c_str(), interface_.c_str(),
                                signal.c_str(), parameters, nullptr);
}

GDBusConnection* new_session_connection() {
  gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (address == nullptr) return nullptr;
  // Not the process-wide connection that g_bus_get_sync shares, so a test can close it without
  // cutting off the code under test. The caller owns it.
  GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
      address,
      GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                           G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, nullptr);
  g_free(address);
  return connection;
}

GVariant* call_method(GDBusConnection* connection, const std::string& name, const std::string& path,
                      const std::string& interface, const std::string& method, GVariant* parameters,
                      std::string* error_text) {
  GError* error = nullptr;
  // Blocks for at most 5000 ms and accepts a reply of any type. The caller owns the reply and has
  // to unref it.
  GVariant* reply = g_dbus_connection_call_sync(
      connection, name.c_str(), path.c_str(), interface.c_str(), method.c_str(), parameters,
      nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  if (reply == nullptr) {
    if (error_text != nullptr) *error_text = error->message;
    g_error_free(error);
  }
  return reply;
}

bool run_main_loop_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tested before the deadline, so one that already holds succeeds even with a
  // timeout of zero.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Does not block in the context, so done is tested again after each dispatch; it sleeps only
    // when nothing was ready.
    if (!g_main_context_iteration(nullptr, FALSE))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace pelko::testing
