// Calls on the session bus through GIO, with their errors as one text.
#include "platform/dbus/bus.hpp"

namespace pelko::platform::dbus {
namespace {

// Local failures have no name from a peer; give the standard one.
std::string local_error_name(const GError* error) {
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_TIMED_OUT:
        return "org.freedesktop.DBus.Error.NoReply";
      case G_IO_ERROR_CLOSED:
        return "org.freedesktop.DBus.Error.Disconnected";
      default:
        break;
    }
  }
  gchar* encoded = g_dbus_error_encode_gerror(error);
  std::string name(encoded);
  g_free(encoded);
  return name;
}

struct PendingCalls {
  std::vector<Expected<Variant>> replies;
  std::size_t outstanding = 0;
};

struct PendingCall {
  PendingCalls* calls;
  std::size_t index;
};

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  auto& slot = pending->calls->replies[pending->index];
  if (reply == nullptr) {
    slot = take_error(error);
  } else {
    slot = Variant(reply);
  }
  --pending->calls->outstanding;
}

}  // namespace

std::string error_text(const GError* error) {
  if (error == nullptr) return "unknown error";
  std::string name;
  if (gchar* remote = g_dbus_error_get_remote_error(error)) {
    name = remote;
    g_free(remote);
  } else {
    name = local_error_name(error);
  }
  GError* copy = g_error_copy(error);
  g_dbus_error_strip_remote_error(copy);
  std::string text = std::string(copy->message) + " (" + name + ")";
  g_error_free(copy);
  return text;
}

std::unexpected<std::string> take_error(GError* error) {
  std::string text = error_text(error);
  if (error != nullptr) g_error_free(error);
  return fail(std::move(text));
}

Expected<Connection> session_bus() {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    return take_error(error);
  }
  g_dbus_connection_set_exit_on_close(bus, FALSE);
  return Connection(bus);
}

void keep_running_without_session_bus() {
  g_bus_get(
      G_BUS_TYPE_SESSION, nullptr,
      +[](GObject*, GAsyncResult* result, gpointer) {
        GDBusConnection* bus = g_bus_get_finish(result, nullptr);
        if (bus == nullptr) return;
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
      },
      nullptr);
}

Expected<Variant> call(GDBusConnection* bus, const MethodCall& method_call,
                       std::chrono::milliseconds timeout) {
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, method_call.destination.c_str(), method_call.object_path.c_str(),
      method_call.interface.c_str(), method_call.method.c_str(), method_call.parameters.get(),
      nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, static_cast<int>(timeout.count()), nullptr, &error);
  if (reply == nullptr) {
    return take_error(error);
  }
  return Variant(reply);
}

std::vector<Expected<Variant>> call_all(GDBusConnection* bus, const std::vector<MethodCall>& calls,
                                        std::chrono::milliseconds timeout) {
  PendingCalls pending;
  pending.replies.reserve(calls.size());
  for (std::size_t i = 0; i < calls.size(); ++i)
    pending.replies.emplace_back(fail("no reply"));
  if (calls.empty()) return std::move(pending.replies);
  // Replies are dispatched to a context of our own, so this works on any
  // thread and never runs another part of the program's callbacks.
  GMainContext* context = g_main_context_new();
  g_main_context_push_thread_default(context);
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const auto& call = calls[i];
    ++pending.outstanding;
    g_dbus_connection_call(
        bus, call.destination.c_str(), call.object_path.c_str(), call.interface.c_str(),
        call.method.c_str(), call.parameters.get(), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START,
        static_cast<int>(timeout.count()), nullptr, on_reply, new PendingCall{&pending, i});
  }
  // Each call ends with its reply or its own timeout, so this loop ends.
  while (pending.outstanding > 0)
    g_main_context_iteration(context, TRUE);
  g_main_context_pop_thread_default(context);
  g_main_context_unref(context);
  return std::move(pending.replies);
}

Expected<std::vector<std::string>> list_names(GDBusConnection* bus,
                                              std::chrono::milliseconds timeout) {
  auto reply = call(bus,
                    {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                     "ListNames", nullptr},
                    timeout);
  if (!reply) return fail(reply.error());
  std::vector<std::string> names;
  if (!g_variant_is_of_type(reply->get(), G_VARIANT_TYPE("(as)"))) return names;
  GVariantIter* iter = nullptr;
  g_variant_get(reply->get(), "(as)", &iter);
  const gchar* name = nullptr;
  while (g_variant_iter_next(iter, "&s", &name))
    names.emplace_back(name);
  g_variant_iter_free(iter);
  return names;
}

MethodCall get_all_properties(std::string destination, std::string object_path,
                              std::string_view interface) {
  return {std::move(destination), std::move(object_path), "org.freedesktop.DBus.Properties",
          "GetAll", sink(g_variant_new("(s)", std::string(interface).c_str()))};
}

}  // namespace pelko::platform::dbus
