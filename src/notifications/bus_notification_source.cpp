// Captured notifications from a monitor of the session bus, read by a thread of
// the source's own.
#include "notifications/bus_notification_source.hpp"

#include <gio/gdesktopappinfo.h>

#include <mutex>
#include <optional>
#include <string>

#include "core/event_service.hpp"
#include "core/text.hpp"
#include "notifications/body_markup.hpp"
#include "notifications/live_notifications.hpp"
#include "notifications/sender_programs.hpp"
#include "platform/dbus/monitor.hpp"
#include "platform/xdg/desktop_file_id.hpp"

namespace pelko::notifications {

namespace dbus = platform::dbus;

namespace {

constexpr std::string_view kInterface = "org.freedesktop.Notifications";
constexpr std::string_view kGtkInterface = "org.gtk.Notifications";
constexpr std::size_t kQueueCapacity = 256;
constexpr std::chrono::milliseconds kPidLookupTimeout{1000};
constexpr std::chrono::hours kIdleWait{1};
// An icon is a file path or a theme icon name.
constexpr std::size_t kMaxIconChars = 4096;
// Markup is read from this much of a body, which leaves room for the tags
// and links of a body whose plain text fills kMaxOutsideBodyChars.
constexpr std::size_t kMaxBodyMarkupChars = 8 * kMaxOutsideBodyChars;

const std::vector<std::string>& monitor_rules() {
  static const std::vector<std::string> rules = {
      "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
      "type='method_return',sender='org.freedesktop.Notifications'",
      "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'",
      "type='method_call',interface='org.gtk.Notifications',member='AddNotification'",
      "type='method_call',interface='org.gtk.Notifications',member='RemoveNotification'",
      "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
      "member='NameOwnerChanged'",
  };
  return rules;
}

// Runs inside GDBus's filter: a look at the header, nothing more.
bool is_watched(GDBusMessage* message, bool incoming) {
  if (!incoming) return false;
  switch (g_dbus_message_get_message_type(message)) {
    case G_DBUS_MESSAGE_TYPE_METHOD_CALL:
    case G_DBUS_MESSAGE_TYPE_SIGNAL: {
      const char* interface = g_dbus_message_get_interface(message);
      return interface != nullptr && (interface == kInterface || interface == kGtkInterface);
    }
    case G_DBUS_MESSAGE_TYPE_METHOD_RETURN: {
      // The bus's own replies are for this connection (its BecomeMonitor).
      const char* sender = g_dbus_message_get_sender(message);
      return sender != nullptr && std::string_view(sender) != "org.freedesktop.DBus";
    }
    default:
      return false;
  }
}

// A text of the call, cut to max_chars before anything else is done with it.
std::string text_of(GVariant* value, std::size_t max_chars) {
  gsize size = 0;
  const char* text = g_variant_get_string(value, &size);
  return bounded_text(std::string_view(text, size), max_chars);
}

std::string text_of(const char* text, std::size_t max_chars) {
  return text == nullptr ? std::string() : bounded_text(text, max_chars);
}

std::string string_hint(GVariant* hints, const char* name, std::size_t max_chars) {
  dbus::Variant hint{g_variant_lookup_value(hints, name, G_VARIANT_TYPE_STRING)};
  return hint ? text_of(hint.get(), max_chars) : std::string();
}

// The unique name of a connection that has just joined the bus, when message
// says so. Its program is asked for right then: a sender such as `gdbus call`
// can be gone again before a busy reader has even seen its call.
std::optional<std::string> joined_connection(GDBusMessage* message) {
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_SIGNAL) return std::nullopt;
  const char* sender = g_dbus_message_get_sender(message);
  const char* member = g_dbus_message_get_member(message);
  if (sender == nullptr || member == nullptr ||
      std::string_view(sender) != "org.freedesktop.DBus" ||
      std::string_view(member) != "NameOwnerChanged") {
    return std::nullopt;
  }
  GVariant* body = g_dbus_message_get_body(message);
  if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(sss)"))) return std::nullopt;
  const char* name = nullptr;
  const char* old_owner = nullptr;
  const char* new_owner = nullptr;
  g_variant_get(body, "(&s&s&s)", &name, &old_owner, &new_owner);
  if (name[0] != ':' || old_owner[0] != '\0' || std::string_view(name) != new_owner) {
    return std::nullopt;
  }
  return std::string(name);
}

// Notify calls and GLib's AddNotification: the calls whose sender is named.
bool is_notification_call(GDBusMessage* message) {
  if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL) return false;
  const char* interface = g_dbus_message_get_interface(message);
  const char* member = g_dbus_message_get_member(message);
  if (interface == nullptr || member == nullptr) return false;
  return (interface == kInterface && std::string_view(member) == "Notify") ||
         (interface == kGtkInterface && std::string_view(member) == "AddNotification");
}

std::string entry_name(const std::string& id) {
  GDesktopAppInfo* entry = g_desktop_app_info_new((id + ".desktop").c_str());
  if (entry == nullptr) return {};
  std::string name;
  if (const char* value = g_app_info_get_name(G_APP_INFO(entry)))
    name = bounded_text(value, kMaxOutsideNameChars);
  g_object_unref(entry);
  return name;
}

}  // namespace

struct BusNotificationSource::State {
  // Set before the monitor starts; the filter asks it about every sender.
  std::shared_ptr<SenderPrograms> programs = std::make_shared<SenderPrograms>();
  // For questions to the bus; a monitor connection may not ask any.
  std::optional<dbus::Connection> lookup;
  dbus::MessageQueue queue{kQueueCapacity,
                           [this](GDBusMessage* message, bool incoming) {
                             if (!incoming) return false;
                             if (auto joined = joined_connection(message)) {
                               if (lookup) programs->look_up(lookup->get(), *joined);
                               return false;
                             }
                             if (!is_watched(message, incoming)) return false;
                             const char* sender = g_dbus_message_get_sender(message);
                             if (lookup && sender != nullptr && is_notification_call(message)) {
                               programs->look_up(lookup->get(), sender);
                             }
                             return true;
                           },
                           dbus::MessageQueue::AfterKeep::kTakeOut};
  std::optional<dbus::Connection> monitor;
  std::mutex mutex;
  LiveNotifications live;

  // Who sent it: the name the call gives, else the application a valid
  // desktop-file ID (the desktop-entry hint, GLib's application id) names,
  // else the program of the process the bus itself vouches for as the
  // sender. The sender-pid hint is the sender's word only and is never used.
  SourceApp identify(const std::string& sender, std::string app_name,
                     const std::string& desktop_entry, std::string icon) {
    SourceApp app;
    app.display_name = std::move(app_name);
    app.icon = std::move(icon);
    if (platform::xdg::is_valid_desktop_file_id(desktop_entry)) {
      app.aumid = desktop_entry;
      app.app_id = desktop_entry;
      if (trim_unicode(app.display_name).empty()) app.display_name = entry_name(desktop_entry);
      return app;
    }
    app.aumid = programs->take(sender, kPidLookupTimeout).value_or("");
    return app;
  }

  void on_notify(GDBusMessage* message) {
    GVariant* body = g_dbus_message_get_body(message);
    const char* sender = g_dbus_message_get_sender(message);
    if (body == nullptr || sender == nullptr ||
        !g_variant_is_of_type(body, G_VARIANT_TYPE("(susssasa{sv}i)"))) {
      return;
    }
    dbus::Variant app_name(g_variant_get_child_value(body, 0));
    dbus::Variant replaces(g_variant_get_child_value(body, 1));
    dbus::Variant app_icon(g_variant_get_child_value(body, 2));
    dbus::Variant summary(g_variant_get_child_value(body, 3));
    dbus::Variant text(g_variant_get_child_value(body, 4));
    dbus::Variant hints(g_variant_get_child_value(body, 6));
    // Every text is cut before it is kept: a call may carry megabytes.
    std::string icon = text_of(app_icon.get(), kMaxIconChars);
    if (icon.empty()) icon = string_hint(hints.get(), "image-path", kMaxIconChars);
    if (icon.empty()) icon = string_hint(hints.get(), "image_path", kMaxIconChars);

    NotifyCall call;
    call.replaces_id = g_variant_get_uint32(replaces.get());
    call.summary = text_of(summary.get(), kMaxOutsideNameChars);
    call.body = bounded_text(plain_body_text(text_of(text.get(), kMaxBodyMarkupChars)),
                             kMaxOutsideBodyChars);
    call.app =
        identify(sender, text_of(app_name.get(), kMaxOutsideNameChars),
                 string_hint(hints.get(), "desktop-entry", kMaxOutsideNameChars), std::move(icon));
    std::lock_guard lock(mutex);
    live.on_notify(sender, g_dbus_message_get_serial(message), std::move(call),
                   LiveNotifications::Clock::now());
  }

  void on_gtk_add(GDBusMessage* message) {
    GVariant* body = g_dbus_message_get_body(message);
    const char* sender = g_dbus_message_get_sender(message);
    if (body == nullptr || sender == nullptr ||
        !g_variant_is_of_type(body, G_VARIANT_TYPE("(ssa{sv})"))) {
      return;
    }
    const char* app_id = nullptr;
    const char* id = nullptr;
    GVariant* fields = nullptr;
    g_variant_get(body, "(&s&s@a{sv})", &app_id, &id, &fields);
    dbus::Variant owned(fields);
    NotifyCall call;
    const char* text = nullptr;
    if (g_variant_lookup(fields, "title", "&s", &text))
      call.summary = text_of(text, kMaxOutsideNameChars);
    if (g_variant_lookup(fields, "body", "&s", &text))
      call.body = text_of(text, kMaxOutsideBodyChars);
    call.app = identify(sender, "", text_of(app_id, kMaxOutsideNameChars), "");
    std::lock_guard lock(mutex);
    live.on_gtk_add(text_of(app_id, kMaxOutsideNameChars), text_of(id, kMaxOutsideNameChars),
                    std::move(call));
  }

  void on_gtk_remove(GDBusMessage* message) {
    GVariant* body = g_dbus_message_get_body(message);
    if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(ss)"))) return;
    const char* app_id = nullptr;
    const char* id = nullptr;
    g_variant_get(body, "(&s&s)", &app_id, &id);
    std::lock_guard lock(mutex);
    live.on_gtk_remove(app_id, id);
  }

  void on_reply(GDBusMessage* message) {
    GVariant* body = g_dbus_message_get_body(message);
    const char* destination = g_dbus_message_get_destination(message);
    if (body == nullptr || destination == nullptr ||
        !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)")))
      return;
    guint32 id = 0;
    g_variant_get(body, "(u)", &id);
    std::lock_guard lock(mutex);
    live.on_reply(destination, g_dbus_message_get_reply_serial(message), id,
                  LiveNotifications::Clock::now());
  }

  void on_closed(GDBusMessage* message) {
    GVariant* body = g_dbus_message_get_body(message);
    if (body == nullptr || !g_variant_is_of_type(body, G_VARIANT_TYPE("(uu)"))) return;
    guint32 id = 0;
    guint32 reason = 0;
    g_variant_get(body, "(uu)", &id, &reason);
    std::lock_guard lock(mutex);
    live.on_closed(id);
  }

  void handle(GDBusMessage* message) {
    const char* member = g_dbus_message_get_member(message);
    switch (g_dbus_message_get_message_type(message)) {
      case G_DBUS_MESSAGE_TYPE_METHOD_CALL: {
        const char* interface = g_dbus_message_get_interface(message);
        if (member == nullptr || interface == nullptr) break;
        const std::string_view name(member);
        if (interface == kInterface && name == "Notify") on_notify(message);
        if (interface == kGtkInterface && name == "AddNotification") on_gtk_add(message);
        if (interface == kGtkInterface && name == "RemoveNotification") on_gtk_remove(message);
        break;
      }
      case G_DBUS_MESSAGE_TYPE_METHOD_RETURN:
        on_reply(message);
        break;
      case G_DBUS_MESSAGE_TYPE_SIGNAL:
        if (member != nullptr && std::string_view(member) == "NotificationClosed")
          on_closed(message);
        break;
      default:
        break;
    }
  }
};

namespace {

// The reader's event service: one message at a time, as they come.
struct MonitorReader {
  std::shared_ptr<BusNotificationSource::State> state;
  void step() {
    if (auto message = state->queue.pop(kIdleWait)) state->handle(message->get());
  }
  void wake() { state->queue.interrupt(); }
};

}  // namespace

BusNotificationSource::BusNotificationSource(std::string bus_address)
    : address_(std::move(bus_address)), state_(std::make_shared<State>()) {}

BusNotificationSource::~BusNotificationSource() = default;

bool BusNotificationSource::request_access() {
  if (address_.empty()) {
    auto address = dbus::session_bus_address();
    if (!address) return false;
    address_ = *address;
  }
  auto lookup = dbus::open_private_connection(address_);
  if (!lookup) return false;
  state_->lookup = std::move(*lookup);
  auto monitor = dbus::become_monitor(address_, monitor_rules(), state_->queue);
  if (!monitor) return false;
  state_->monitor = std::move(*monitor);
  reader_ = start_event_service(std::make_unique<MonitorReader>(MonitorReader{state_}));
  return true;
}

std::optional<std::vector<std::optional<SourceNotification>>> BusNotificationSource::read() {
  std::lock_guard lock(state_->mutex);
  return state_->live.list();
}

}  // namespace pelko::notifications
