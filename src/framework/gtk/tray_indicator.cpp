// The tray's indicator, with our own XEmbed icon where no item host runs.
#include "framework/gtk/tray_indicator.hpp"

#include <string>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

struct PelkoTrayIndicator {
  AppIndicator parent;
};

struct PelkoTrayIndicatorClass {
  AppIndicatorClass parent_class;
};

G_DEFINE_TYPE(PelkoTrayIndicator, pelko_tray_indicator, APP_INDICATOR_TYPE)

// GtkStatusIcon is what XEmbed trays show; GTK keeps it, marked as old.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

void popup_menu(AppIndicator* indicator) {
  if (GtkMenu* menu = app_indicator_get_menu(indicator)) gtk_menu_popup_at_pointer(menu, nullptr);
}

void on_activate(GtkStatusIcon*, gpointer indicator) {
  guard_entry([&] { popup_menu(APP_INDICATOR(indicator)); });
}

void on_popup_menu(GtkStatusIcon*, guint, guint, gpointer indicator) {
  guard_entry([&] { popup_menu(APP_INDICATOR(indicator)); });
}

GtkStatusIcon* fallback_icon(AppIndicator* indicator) {
  GtkStatusIcon* icon = nullptr;
  const char* folder = app_indicator_get_icon_theme_path(indicator);
  const char* name = app_indicator_get_icon(indicator);
  if (folder != nullptr && name != nullptr && *name != '\0') {
    const std::string file = std::string(folder) + "/" + name + ".png";
    icon = gtk_status_icon_new_from_file(file.c_str());
  } else if (name != nullptr && *name != '\0') {
    icon = gtk_status_icon_new_from_icon_name(name);
  } else {
    icon = gtk_status_icon_new();
  }
  if (const char* title = app_indicator_get_title(indicator))
    gtk_status_icon_set_title(icon, title);
  if (const char* tooltip = app_indicator_get_icon_desc(indicator))
    gtk_status_icon_set_tooltip_text(icon, tooltip);
  g_signal_connect(icon, "activate", G_CALLBACK(on_activate), indicator);
  g_signal_connect(icon, "popup-menu", G_CALLBACK(on_popup_menu), indicator);
  return icon;
}

void drop_fallback_icon(AppIndicator* indicator, GtkStatusIcon* icon) {
  g_signal_handlers_disconnect_by_data(icon, indicator);
  gtk_status_icon_set_visible(icon, FALSE);
  g_object_unref(icon);
}

G_GNUC_END_IGNORE_DEPRECATIONS

void pelko_tray_indicator_class_init(PelkoTrayIndicatorClass* klass) {
  klass->parent_class.fallback = fallback_icon;
  klass->parent_class.unfallback = drop_fallback_icon;
}

void pelko_tray_indicator_init(PelkoTrayIndicator*) {}

}  // namespace

AppIndicator* new_tray_indicator(const char* id, const char* icon_name) {
  return APP_INDICATOR(g_object_new(pelko_tray_indicator_get_type(), "id", id, "category",
                                    "ApplicationStatus", "icon-name", icon_name, nullptr));
}

// Setting any of the properties that describe the icon makes the indicator
// check its connection, and it registers the item with a watcher it knows
// there. Its icon folder set to the one it has changes nothing else.
void ask_to_register_again(AppIndicator* indicator) {
  gchar* folder = nullptr;
  g_object_get(indicator, "icon-theme-path", &folder, nullptr);
  g_object_set(indicator, "icon-theme-path", folder, nullptr);
  g_free(folder);
}

}  // namespace pelko::framework::gtk
