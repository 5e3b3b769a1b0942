#pragma once
// The icon in the desktop's notification area with its menu: a
// StatusNotifierItem through libayatana-appindicator, which falls back to an
// XEmbed tray icon while the item is not registered with a watcher (see
// tray_indicator.hpp). The item registers with a watcher that comes after it,
// or comes back, and tries again while one refuses it (see
// framework/tray_registration.hpp).
#include <filesystem>
#include <memory>
#include <string>

#include "core/expected.hpp"
#include "framework/tray.hpp"

namespace pelko::framework::gtk {

class TrayIcon {
 public:
  // Main thread. id names the item on the bus; icon_png is a PNG file, empty
  // for an item without an image. Menu choices reach tray_menu.on_menu_event on
  // the main thread.
  static Expected<std::unique_ptr<TrayIcon>> create(const std::string& id, TrayMenu tray_menu,
                                                    const std::filesystem::path& icon_png);
  ~TrayIcon();
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

 private:
  struct Parts;
  explicit TrayIcon(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace pelko::framework::gtk
