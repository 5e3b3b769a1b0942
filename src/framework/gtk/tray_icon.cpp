// The tray icon with its menu, built over the indicator.
#include "framework/gtk/tray_icon.hpp"

#include <gtk/gtk.h>

#include "framework/entry_guard.hpp"
#include "framework/gtk/main_thread.hpp"

#ifdef PELKO_HAVE_APPINDICATOR
#include "framework/gtk/tray_indicator.hpp"
#include "framework/tray_registration.hpp"
#endif

namespace pelko::framework::gtk {

#ifdef PELKO_HAVE_APPINDICATOR

namespace {

constexpr const char* kItemIdKey = "pelko-tray-item-id";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";

}  // namespace

// The indicator registers its item by itself once for each watcher that
// appears; `registration` decides when it is asked again or built anew
// (framework/tray_registration.hpp says why). Our own watch of the watcher's
// name tells whether there is one to register with; the indicator's
// connection-changed signal tells whether the item is registered.
struct TrayIcon::Parts {
  std::string id;
  TrayMenu tray_menu;
  std::filesystem::path icon_png;
  GtkWidget* menu = nullptr;
  AppIndicator* indicator = nullptr;
  guint watcher_watch = 0;
  TrayRegistration registration;
  guint check_timer = 0;

  ~Parts() {
    stop_checking();
    if (watcher_watch != 0) g_bus_unwatch_name(watcher_watch);
    drop_indicator();
    if (menu != nullptr) g_object_unref(menu);
  }

  Expected<void> build_indicator() {
    // The icon is looked up by name in its own folder, which the item hands
    // to the host as its theme path.
    const std::string icon_name = icon_png.empty() ? "" : icon_png.stem().string();
    indicator = new_tray_indicator(id.c_str(), icon_name.c_str());
    if (indicator == nullptr) return fail("the tray icon could not be created");
    if (!icon_png.empty()) {
      app_indicator_set_icon_theme_path(indicator, icon_png.parent_path().c_str());
      app_indicator_set_icon_full(indicator, icon_name.c_str(), tray_menu.tooltip.c_str());
    }
    app_indicator_set_title(indicator, tray_menu.tooltip.c_str());
    app_indicator_set_menu(indicator, GTK_MENU(menu));
    app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
    g_signal_connect(indicator, "connection-changed",
                     G_CALLBACK(guarded<&Parts::on_connection_changed>), this);
    return {};
  }

  void drop_indicator() {
    if (indicator == nullptr) return;
    g_signal_handlers_disconnect_by_data(indicator, this);
    g_object_unref(indicator);
    indicator = nullptr;
  }

  // An indicator that missed its watcher holds a reference to itself that it
  // never gives back, so it is never finalised. Disposing it takes its item
  // off the bus (the next one takes the same path) and ends its watch; our
  // reference is left with it, as a second dispose at finalisation would not
  // be safe.
  void abandon_indicator() {
    if (indicator == nullptr) return;
    g_signal_handlers_disconnect_by_data(indicator, this);
    g_object_run_dispose(G_OBJECT(indicator));
    indicator = nullptr;
  }

  // The indicator holds a way to reach the watcher: what one that missed
  // the watcher never gets (GIO then logs a failed g_dbus_proxy_new
  // assertion, as it was asked to reach the watcher without a connection).
  bool indicator_knows_watcher() const {
    gboolean connected = FALSE;
    if (indicator != nullptr) g_object_get(indicator, "connected", &connected, nullptr);
    return connected != FALSE;
  }

  // Starts the wait for the next check when one is due and none runs.
  void keep_checking() {
    if (!registration.wants_check()) {
      stop_checking();
      return;
    }
    if (check_timer != 0) return;
    check_timer = g_timeout_add(static_cast<guint>(registration.wait().count()),
                                guarded<&Parts::on_check_due>, this);
  }

  void stop_checking() {
    if (check_timer != 0) g_source_remove(check_timer);
    check_timer = 0;
  }

  static gboolean on_check_due(gpointer self) {
    auto* parts = static_cast<Parts*>(self);
    parts->check_timer = 0;
    switch (parts->registration.check(parts->indicator_knows_watcher())) {
      case TrayRegistration::Step::AskAgain:
        ask_to_register_again(parts->indicator);
        break;
      case TrayRegistration::Step::Rebuild:
        parts->abandon_indicator();
        (void)parts->build_indicator();
        break;
      case TrayRegistration::Step::Nothing:
        break;
    }
    parts->keep_checking();
    return G_SOURCE_REMOVE;
  }

  static void on_connection_changed(AppIndicator*, gboolean connected, gpointer self) {
    auto* parts = static_cast<Parts*>(self);
    parts->registration.set_registered(connected != FALSE);
    parts->keep_checking();
  }

  static void on_watcher_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
    auto* parts = static_cast<Parts*>(self);
    parts->registration.watcher_appeared();
    parts->stop_checking();  // the checks start over, prompt again
    parts->keep_checking();
  }

  // Without a watcher the indicator falls back to an XEmbed icon by itself.
  static void on_watcher_vanished(GDBusConnection*, const gchar*, gpointer self) {
    auto* parts = static_cast<Parts*>(self);
    parts->registration.watcher_vanished();
    parts->keep_checking();
  }

  static void on_activate(GtkMenuItem* item, gpointer self) {
    auto* parts = static_cast<Parts*>(self);
    const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(item), kItemIdKey));
    if (id != nullptr && parts->tray_menu.on_menu_event) parts->tray_menu.on_menu_event(id);
  }
};

Expected<std::unique_ptr<TrayIcon>> TrayIcon::create(const std::string& id, TrayMenu tray_menu,
                                                     const std::filesystem::path& icon_png) {
  if (!is_main_thread()) return fail("the tray is built on the main thread");
  auto parts = std::make_unique<Parts>();
  parts->id = id;
  parts->tray_menu = std::move(tray_menu);
  parts->icon_png = icon_png;

  parts->menu = gtk_menu_new();
  g_object_ref_sink(parts->menu);
  for (const auto& entry : parts->tray_menu.items) {
    GtkWidget* item =
        entry.id ? gtk_menu_item_new_with_label(entry.text.c_str()) : gtk_separator_menu_item_new();
    if (entry.id) {
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id->c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(guarded<&Parts::on_activate>), parts.get());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(parts->menu), item);
  }
  gtk_widget_show_all(parts->menu);

  if (auto built = parts->build_indicator(); !built) return fail(built.error());
  parts->watcher_watch =
      g_bus_watch_name(G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                       guarded<&Parts::on_watcher_appeared>, guarded<&Parts::on_watcher_vanished>,
                       parts.get(), nullptr);
  return std::unique_ptr<TrayIcon>(new TrayIcon(std::move(parts)));
}

#else

struct TrayIcon::Parts {};

Expected<std::unique_ptr<TrayIcon>> TrayIcon::create(const std::string&, TrayMenu,
                                                     const std::filesystem::path&) {
  return fail("this build has no tray support");
}

#endif

TrayIcon::TrayIcon(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
TrayIcon::~TrayIcon() = default;

}  // namespace pelko::framework::gtk
