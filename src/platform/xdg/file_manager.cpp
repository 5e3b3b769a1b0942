// Asking the file manager to show a file over the session bus.
#include "platform/xdg/file_manager.hpp"

#include <gio/gio.h>

#include <memory>

namespace pelko::platform::xdg {
namespace {

// Long enough for the bus to start a file manager that is not running yet.
constexpr int kCallTimeoutMs = 10000;

using Done = std::function<void(Expected<void>)>;

void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
  // Takes back the callback allocated in show_in_file_manager, so it is freed on both paths.
  std::unique_ptr<Done> done(static_cast<Done*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    // Copied out because g_error_free releases the message.
    std::string text = error->message;
    g_error_free(error);
    (*done)(fail(std::move(text)));
    return;
  }
  g_variant_unref(reply);
  (*done)({});
}

}  // namespace

void show_in_file_manager(const std::string& path, std::function<void(Expected<void>)> done) {
  GError* error = nullptr;
  // Waits for the connection if the process has none yet; later callers share it.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) {
    std::string text = error->message;
    g_error_free(error);
    // Here done runs before this function returns, not later from the main loop.
    done(fail(std::move(text)));
    return;
  }
  GFile* file = g_file_new_for_path(path.c_str());
  char* uri = g_file_get_uri(file);
  g_object_unref(file);
  // The ^as format reads a null-terminated array and copies its strings, so uri can be freed once
  // the call is queued.
  const char* uris[] = {uri, nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kCallTimeoutMs, nullptr, on_reply, new Done(std::move(done)));
  g_free(uri);
  // Drops only this function's reference; the pending call holds its own until on_reply has run.
  g_object_unref(bus);
}

}  // namespace pelko::platform::xdg
