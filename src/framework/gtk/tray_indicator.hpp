#pragma once
// The tray's indicator: libayatana-appindicator's, with an XEmbed fallback
// icon of our own for desktops without an item host.
//
// The library's own fallback names its icon right after creating it. GTK
// re-creates a tray icon's X window to rename it and, when the tray has not
// yet answered the new icon's first size request, carries that request over
// to the new window and later thaws a window that was never frozen (a
// Gdk-CRITICAL under every XEmbed tray). This icon keeps the toolkit's name.
#include <libayatana-appindicator/app-indicator.h>

namespace pelko::framework::gtk {

// A new indicator (as app_indicator_new) of the application status category.
AppIndicator* new_tray_indicator(const char* id, const char* icon_name);

// Makes an indicator that knows the desktop's watcher register its item with
// it again; by itself it tries once for each watcher that appears.
void ask_to_register_again(AppIndicator* indicator);

}  // namespace pelko::framework::gtk
