#include "framework/gtk/tray_icon.hpp"

#include <gtk/gtk.h>

#include "framework/gtk/main_thread.hpp"

#ifdef PELKO_HAVE_APPINDICATOR
#include <libayatana-appindicator/app-indicator.h>
#endif

namespace pelko::framework::gtk {

#ifdef PELKO_HAVE_APPINDICATOR

namespace {

constexpr const char* kItemIdKey = "pelko-tray-item-id";

}  // namespace

struct TrayIcon::Parts {
  TrayMenu tray_menu;
  AppIndicator* indicator = nullptr;
  GtkWidget* menu = nullptr;

  ~Parts() {
    if (indicator != nullptr) g_object_unref(indicator);
    if (menu != nullptr) g_object_unref(menu);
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
  parts->tray_menu = std::move(tray_menu);

  parts->menu = gtk_menu_new();
  g_object_ref_sink(parts->menu);
  for (const auto& entry : parts->tray_menu.items) {
    GtkWidget* item =
        entry.id ? gtk_menu_item_new_with_label(entry.text.c_str()) : gtk_separator_menu_item_new();
    if (entry.id) {
      g_object_set_data_full(G_OBJECT(item), kItemIdKey, g_strdup(entry.id->c_str()), g_free);
      g_signal_connect(item, "activate", G_CALLBACK(&Parts::on_activate), parts.get());
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(parts->menu), item);
  }
  gtk_widget_show_all(parts->menu);

  // The icon is looked up by name in its own folder, which the item hands to
  // the host as its theme path.
  const std::string icon_name = icon_png.empty() ? "" : icon_png.stem().string();
  parts->indicator =
      app_indicator_new(id.c_str(), icon_name.c_str(), APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
  if (parts->indicator == nullptr) return fail("the tray icon could not be created");
  if (!icon_png.empty()) {
    app_indicator_set_icon_theme_path(parts->indicator, icon_png.parent_path().c_str());
    app_indicator_set_icon_full(parts->indicator, icon_name.c_str(),
                                parts->tray_menu.tooltip.c_str());
  }
  app_indicator_set_title(parts->indicator, parts->tray_menu.tooltip.c_str());
  app_indicator_set_menu(parts->indicator, GTK_MENU(parts->menu));
  app_indicator_set_status(parts->indicator, APP_INDICATOR_STATUS_ACTIVE);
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
