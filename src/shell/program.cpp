// Set-up in the order the program has always started its parts, and the
// stop that ends every thread it started.
#include "shell/program.hpp"

#include <cstdlib>

#include "click_through/click_through.hpp"
#include "clipboard/clipboard_watcher.hpp"
#include "core/panic.hpp"
#include "core/private_dirs.hpp"
#include "hotkeys/hotkey_listener.hpp"
#include "notifications/app_executable.hpp"
#include "notifications/notification_listener.hpp"
#include "platform/dbus/bus.hpp"
#include "shell/data_dir.hpp"
#include "shell/window_events.hpp"
#include "storage/reminder_checker.hpp"
#include "system_events/fullscreen_monitor.hpp"
#include "system_events/system_monitors.hpp"
#include "tray/tray_menu.hpp"
#include "volume/volume_monitor.hpp"
#include "window_walker/window_tracker.hpp"

namespace pelko::shell {

void place_main_window(framework::Window& window) {
  auto primary = window.primary_monitor();
  // The first test catches a failed query, the second a screen without a primary monitor. Results
  // of the single steps are ignored, so the window is shown even if placing it fails.
  if (primary && *primary) {
    const auto& monitor = **primary;
    (void)window.set_position(monitor.position);
    (void)window.set_size(monitor.size);
    (void)window.set_always_on_top(true);
    (void)window.set_ignore_cursor_events(true);
  }
  (void)window.show();
}

std::shared_ptr<storage::StorageManager> open_store_or_panic(const std::filesystem::path& path) {
  auto store = storage::StorageManager::open(path);
  // The return below reads the store's value, so it relies on panic not coming back.
  if (!store) panic("Failed to initialize SQLite storage manager: " + quote_text(store.error()));
  return *store;
}

// The command table is built from the member states_, not from the parameter, which has been moved
// from by then. states_ must therefore stay declared before dispatcher_.
Program::Program(CommandStates states, std::shared_ptr<Worker> worker)
    : worker_(std::move(worker)), states_(std::move(states)), dispatcher_(command_table(states_)) {}

std::unique_ptr<Program> Program::start(const framework::AppHandle& app,
                                        std::shared_ptr<platform::x11::Desktop> desktop) {
  const auto data_dir = choose_data_dir(app.host().app_local_data_dir(), app.host().app_data_dir(),
                                        std::getenv("LOCALAPPDATA"));
  (void)create_private_dirs(data_dir);
  auto storage = open_store_or_panic(data_dir / "pelko.db");
  // Made before the media manager and the app focusing, which both take its run_later().
  auto worker = std::make_shared<Worker>();
  auto media = std::make_shared<media::MediaManager>(worker->run_later());
  auto notifications = std::make_shared<notifications::NotificationManager>();
  auto hit_regions = std::make_shared<click_through::HitRegions>();
  auto window = std::make_shared<WindowPlacement>();
  // A copy, because desktop is used once more at the end, where it is moved into the click-through
  // service.
  window->desktop = desktop;
  // Plain new, since the constructor is private and std::make_unique cannot reach it. The states
  // hold shared pointers, so the commands and the background services below work on the same
  // objects.
  std::unique_ptr<Program> program(new Program(
      CommandStates{
          .window = std::move(window),
          .app_mode = std::make_shared<AppMode>(std::string("island")),
          .hit_regions = hit_regions,
          .clipboard = std::make_shared<clipboard::ClipboardReads>(),
          .notifications = notifications,
          .storage = storage,
          .media = media,
          .focusing = std::make_shared<window_walker::AppFocusing>(
              window_walker::AppFocusing{notifications::find_app_executable, worker->run_later()}),
          .sound = std::make_shared<sound::SoundPlayer>(),
      },
      worker));

  platform::dbus::keep_running_without_session_bus();
  // The services go straight into the program's own list, so its destructor stops and joins them,
  // also when a later step here throws.
  auto& background = program->background_;
  background.push_back(media->start_polling(app));
  background.push_back(notifications::start_notification_listener(app, notifications->seen_ids()));
  background.push_back(hotkeys::start_hotkey_listener(app));
  background.push_back(window_walker::start_window_tracker(app));
  background.push_back(volume::start_volume_monitor(app));
  background.push_back(system_events::start_input_monitor(app));
  background.push_back(system_events::start_device_monitor(app));
  // The local window pointer was moved into the states above and is empty now, so the callback
  // takes its placement from the program. Its copy of the shared pointer keeps the placement alive
  // for as long as the monitor may call.
  background.push_back(system_events::start_fullscreen_monitor(
      app, [app, placement = program->states_.window](bool active) {
        placement->hiding.fullscreen_changed(app, active);
      }));
  background.push_back(storage::start_reminder_checker(app, storage, notifications));
  background.push_back(clipboard::start_clipboard_watcher(app));

  // Without a tray the program runs on; the window still has every way out.
  (void)app.host().create_tray(
      tray::tray_menu(app, [placement = program->states_.window](const framework::AppHandle& app) {
        placement->hiding.toggle_by_user(app);
      }));

  if (auto window = app.get_window("main")) place_main_window(*window);
  background.push_back(
      click_through::start_click_through_service(app, hit_regions, std::move(desktop)));
  return program;
}

// The stopper is joined before join() runs here, because it calls join() itself and two threads
// must not join the same one. After a stop() the threads are thus joined a second time, which
// join() has to tolerate.
Program::~Program() {
  request_stop();
  stopper_.join();
  join();
}

bool Program::serve_call(const framework::AppHandle& app, framework::Invocation& invocation) {
  return dispatcher_(app, invocation);
}

void Program::on_window_event(const framework::AppHandle& app, framework::Window& window,
                              const framework::WindowEvent& event) {
  // This is the same monitor choice that the command move_to_monitor is given.
  on_main_window_event(app, window, event, states_.window->monitor);
}

// Returns without waiting for the threads. stopped runs on the stopper's thread once they have all
// ended; it must not destroy the program there, as the destructor joins that very thread.
void Program::stop(std::function<void()> stopped) {
  request_stop();
  // A thread may wait for the main loop (a window query) before it can end:
  // the main loop runs on while another thread waits for them all.
  stopper_ = ServiceThread([this, stopped = std::move(stopped)](std::stop_token) {
    join();
    stopped();
  });
}

// Asks all parts to stop before any is joined, so they wind down side by side and the wait is not
// the sum of their endings.
void Program::request_stop() {
  for (auto& thread : background_)
    thread.request_stop();
  dispatcher_.request_stop();
  states_.clipboard->request_stop();
  worker_->request_stop();
}

// Call request_stop() first; a service that was never asked to stop would keep this waiting.
void Program::join() {
  for (auto& thread : background_)
    thread.join();
  dispatcher_.join();
  states_.clipboard->join();
  worker_->join();
}

}  // namespace pelko::shell
