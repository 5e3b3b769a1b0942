/*
 * Brings the back end up in dependency order and then places the window. The data directory is
 * chosen and created before the store inside it is opened, and the store and managers exist before
 * the background work that receives them starts. The same store and manager objects then go into
 * the AppState handed to the application, so commands and background work act on shared objects.
 * Only a store that fails to open stops this sequence.
 */
#include "shell/app_setup.hpp"

#include <cstdlib>

#include "core/panic.hpp"
#include "core/private_dirs.hpp"
#include "hotkeys/hotkey_listener.hpp"
#include "platform/dbus/bus.hpp"

#include "notifications/notification_listener.hpp"
#include "shell/click_through.hpp"
#include "shell/clipboard_watcher.hpp"
#include "shell/data_dir.hpp"
#include "shell/tray_menu.hpp"
#include "storage/reminder_checker.hpp"
#include "system_events/system_monitors.hpp"
#include "volume/volume_monitor.hpp"
#include "window_walker/window_tracker.hpp"

namespace pelko::shell {

void place_main_window(framework::Window& window) {
  // Two layers are tested: the query itself may fail, or it may succeed and report no primary
  // monitor.
  auto primary = window.primary_monitor();
  if (primary && *primary) {
    const auto& monitor = **primary;
    (void)window.set_position(monitor.position);
    (void)window.set_size(monitor.size);
    (void)window.set_always_on_top(true);
    (void)window.set_ignore_cursor_events(true);
  }
  (void)window.show();
}

// The final dereference relies on panic not returning.
std::shared_ptr<storage::StorageManager> open_store_or_panic(const std::filesystem::path& path) {
  auto store = storage::StorageManager::open(path);
  if (!store) panic("Failed to initialize SQLite storage manager: " + quote_text(store.error()));
  return *store;
}

Expected<void> app_setup(const framework::AppHandle& app, SharedHitRegions hit_regions,
                         SharedHitRegions poller_hit_regions, SharedAppMode app_mode,
                         std::shared_ptr<Desktop> desktop) {
  const auto data_dir = choose_data_dir(app.host().app_local_data_dir(), app.host().app_data_dir(),
                                        std::getenv("LOCALAPPDATA"));
  (void)create_private_dirs(data_dir);
  auto storage = open_store_or_panic(data_dir / "pelko.db");
  auto media = std::make_shared<media::MediaManager>();
  auto notifications = std::make_shared<notifications::NotificationManager>();

  platform::dbus::keep_running_without_session_bus();
  media->start_polling(app);
  notifications::start_notification_listener(app, notifications->seen_ids());
  hotkeys::start_hotkey_listener(app);
  window_walker::start_window_tracker(app);
  volume::start_volume_monitor(app);
  system_events::start_system_monitors(app);
  // Takes the same store and notification manager that AppState receives below, not copies of
  // them.
  storage::start_reminder_checker(app, storage, notifications);
  start_clipboard_watcher(app);

  // hit_regions and app_mode are moved away here and must not be used afterwards; the
  // click-through poller has its own pointer in poller_hit_regions.
  app.manage(std::make_shared<AppState>(
      AppState{std::move(hit_regions), std::move(app_mode), storage, media, notifications}));

  // Without a tray the program runs on; the window still has every way out.
  (void)app.host().create_tray(tray_menu(app));

  if (auto window = app.get_window("main")) place_main_window(*window);
  start_click_through_poller(app, std::move(poller_hit_regions), std::move(desktop));
  return {};
}

}  // namespace pelko::shell
