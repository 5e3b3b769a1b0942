#pragma once
// The application host over GTK: owns the windows with their web views, the
// runtime and the tray, routes calls, events and window events to the
// running program, and carries out the exit.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <mutex>

#include "framework/app.hpp"
#include "framework/exit_deadline.hpp"
#include "framework/gtk/file_drop.hpp"
#include "framework/gtk/gtk_window.hpp"
#include "framework/gtk/page_view.hpp"
#include "framework/gtk/screen_watch.hpp"
#include "framework/gtk/web_process_bus.hpp"
#include "framework/reload_budget.hpp"
#include "framework/software_drawing/gtk/page_layers.hpp"
#include "framework/software_drawing/gtk/page_stage.hpp"
#include "framework/software_drawing/gtk/painted_shape.hpp"
#include "framework/software_drawing/gtk/stale_pixel_sweeper.hpp"

namespace pelko::framework::gtk {

struct HostWindow {
  std::shared_ptr<GtkMainWindow> window;
  std::unique_ptr<software_drawing::gtk::PageStage> stage;
  std::unique_ptr<PageView> page;
  std::unique_ptr<FileDropTarget> file_drops;  // none when drag and drop is off
  std::unique_ptr<software_drawing::gtk::PaintedShape> painted_shape;  // transparent windows only
  // Transparent windows drawn without compositing only: what keeps their
  // view's store from holding old pixels.
  std::unique_ptr<software_drawing::gtk::StalePixelSweeper> sweeper;
  std::unique_ptr<software_drawing::gtk::PageLayers> layers;
  ReloadBudget reloads;     // of a page whose web process ended
  guint reload_source = 0;  // a reload waiting for the budget
};

class GtkHost : public AppHost, public std::enable_shared_from_this<GtkHost> {
 public:
  // rendering: how the windows' pages are drawn.
  GtkHost(AppContext context, bool automation, ExitDeadline& exit_deadline,
          RenderingPath rendering);
  ~GtkHost() override;

  // Main thread, once: creates the configured windows and loads their pages.
  void create_windows(const AppHandle& app);
  // Main thread, once: tells the windows about changes of the screen.
  void watch_screen(const AppHandle& app);
  // Main thread: the program that gets the calls and window events from now
  // on, and is stopped by the exit; none: nobody.
  void serve(RunningApp* running);
  // Main thread, after the event loop: drops the windows, the tray and what
  // else holds the application, and ends the runtime's threads.
  void shut_down();
  // The code the exit was asked for; 0 before.
  int exit_code() const { return exit_code_; }

  std::shared_ptr<Window> get_window(std::string_view label) override;
  Expected<void> emit_serialized(std::string_view name, std::string payload_json) override;
  void exit(int code) override;
  Runtime& runtime() override { return runtime_; }
  std::optional<std::filesystem::path> app_local_data_dir() override;
  std::optional<std::filesystem::path> app_data_dir() override;
  Expected<void> create_tray(TrayMenu menu) override;

  const AppContext& context() const { return context_; }

 private:
  void dispatch(const AppHandle& app, Invocation invocation);
  void on_window_event(const AppHandle& app, const std::string& label, const WindowEvent& event);
  std::filesystem::path write_tray_icon();
  // Main thread, exiting: destroys the windows and stops the program's
  // threads; the event loop ends once they and WebKit's processes are gone.
  void close_windows_and_end();
  // Main thread, exiting: one of the two has ended.
  void exit_part_ended();
  // Main thread: the window manager asked to close the window.
  void close_window_after_handlers(GtkWidget* widget);
  // Main thread: the page of the window ended with its web process; the
  // window gives up the keyboard, and the page is loaded anew as soon as the
  // window's reload budget allows.
  void reload_page_later(const AppHandle& app, const std::string& label, std::string reason);
  void reload_page(const AppHandle& app, const std::string& label, const std::string& reason);

  AppContext context_;
  bool automation_;
  ExitDeadline& exit_deadline_;
  RenderingPath rendering_;
  RunningApp* running_ = nullptr;  // main thread
  Runtime runtime_;
  std::unique_ptr<WebProcessBus> web_process_bus_;  // none when it could not listen
  std::unique_ptr<ScreenWatch> screen_watch_;
  std::mutex windows_mutex_;
  std::map<std::string, HostWindow, std::less<>> windows_;
  struct Tray;
  std::unique_ptr<Tray> tray_;
  bool exiting_ = false;  // main thread
  int exit_code_ = 0;
  int exit_parts_waiting_ = 0;  // main thread
};

}  // namespace pelko::framework::gtk
