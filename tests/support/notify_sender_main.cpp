// Sends one Notify call with texts of given sizes, as no command-line tool
// can (an argument is limited to 128 KiB):
//
//   pelko_notify_sender <app name bytes> <summary bytes> <body bytes> [<summary start>]
//
// The texts are 'a', 's' and 'b' repeated, each ending in "ü" (two bytes,
// counted in the size); the summary begins with <summary start>, so a server
// that merges identical notifications keeps them apart. Prints the id the
// server answers; exit code 1 when the call fails.
#include <gio/gio.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string text_of(char fill, const char* size_text) {
  const std::size_t size = std::strtoull(size_text, nullptr, 10);
  if (size < 2) return std::string(size, fill);
  return std::string(size - 2, fill) + "\xC3\xBC";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) return 2;
  const std::string app_name = text_of('a', argv[1]);
  std::string summary = text_of('s', argv[2]);
  if (argc == 5) summary.replace(0, std::string(argv[4]).size(), argv[4]);
  const std::string body = text_of('b', argv[3]);
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (bus == nullptr) return 1;
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify",
      g_variant_new("(susssasa{sv}i)", app_name.c_str(), 0u, "", summary.c_str(), body.c_str(),
                    nullptr, nullptr, 5000),
      G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 60000, nullptr, &error);
  if (reply == nullptr) {
    std::fprintf(stderr, "%s\n", error->message);
    return 1;
  }
  guint32 id = 0;
  g_variant_get(reply, "(u)", &id);
  std::printf("%u\n", id);
  g_variant_unref(reply);
  g_object_unref(bus);
  return 0;
}
