#pragma once
// The application host over GTK: owns the windows with their web views, the
// runtime and the tray, and routes calls, events and window events.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <mutex>

#include "framework/app.hpp"
#include "framework/gtk/file_drop.hpp"
#include "framework/gtk/gtk_window.hpp"
#include "framework/gtk/page_view.hpp"
#include "framework/gtk/painted_shape.hpp"
#include "framework/gtk/screen_watch.hpp"
#include "framework/gtk/web_process_bus.hpp"
#include "framework/reload_budget.hpp"

namespace pelko::framework::gtk {

struct HostWindow {
  std::shared_ptr<GtkMainWindow> window;
  std::unique_ptr<PageView> page;
  std::unique_ptr<FileDropTarget> file_drops;   // none when drag and drop is off
  std::unique_ptr<PaintedShape> painted_shape;  // transparent windows only
  ReloadBudget reloads;                         // of a page whose web process ended
  guint reload_source = 0;                      // a reload waiting for the budget
};

class GtkHost : public AppHost, public std::enable_shared_from_this<GtkHost> {
 public:
  GtkHost(AppContext context, AppHooks hooks, bool automation);
  ~GtkHost() override;

  // Main thread, once: creates the configured windows and loads their pages.
  void create_windows(const AppHandle& app);
  // Main thread, once: tells the windows about changes of the screen.
  void watch_screen(const AppHandle& app);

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
  // Main thread, exiting: destroys the windows, then ends the process once
  // WebKit's processes have quit.
  void close_windows_and_end(int code);
  // Main thread: the window manager asked to close the window.
  void close_window_after_handlers(GtkWidget* widget);
  // Main thread: the page of the window ended with its web process; it is
  // loaded anew as soon as the window's reload budget allows.
  void reload_page_later(const AppHandle& app, const std::string& label, std::string reason);
  void reload_page(const AppHandle& app, const std::string& label, const std::string& reason);

  AppContext context_;
  AppHooks hooks_;
  bool automation_;
  Runtime runtime_;
  std::unique_ptr<WebProcessBus> web_process_bus_;  // none when it could not listen
  std::unique_ptr<ScreenWatch> screen_watch_;
  std::mutex windows_mutex_;
  std::map<std::string, HostWindow, std::less<>> windows_;
  struct Tray;
  std::unique_ptr<Tray> tray_;
  bool exiting_ = false;  // main thread
};

}  // namespace pelko::framework::gtk
