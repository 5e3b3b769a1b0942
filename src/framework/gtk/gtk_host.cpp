// The GTK application host: windows, runtime, tray and the exit.
#include "framework/gtk/gtk_host.hpp"

#include <glib-unix.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/private_dirs.hpp"
#include "framework/entry_guard.hpp"
#include "framework/gtk/main_thread.hpp"
#include "framework/gtk/tray_icon.hpp"
#include "platform/procfs/processes.hpp"
#include "platform/xdg/atomic_file.hpp"
#include "platform/xdg/base_dirs.hpp"

namespace pelko::framework::gtk {
namespace {

constexpr std::size_t kRuntimeThreads = 4;
// WebKit's helpers: "WebKitWebProces", "WebKitNetworkPr" (the kernel cuts comm to 15).
constexpr std::string_view kWebKitHelperComm = "WebKit";

// Our living children whose name starts with prefix.
std::vector<pid_t> child_processes_named(std::string_view prefix) {
  std::vector<pid_t> out;
  const pid_t own_pid = ::getpid();
  for (const auto& process : platform::procfs::list_processes()) {
    if (process.parent == own_pid && process.state != 'Z' && process.name.starts_with(prefix)) {
      out.push_back(process.pid);
    }
  }
  return out;
}

// Main thread: calls ended once every watched process has ended.
class WhenProcessesEnd {
 public:
  static void start(const std::vector<pid_t>& pids, std::function<void()> ended) {
    auto* self = new WhenProcessesEnd(std::move(ended));
    for (pid_t pid : pids) {
      // A pidfd turns readable when its process ends and never names a recycled pid.
      const int fd = platform::procfs::open_pidfd(pid);
      if (fd < 0) continue;
      ++self->waiting_;
      g_unix_fd_add(fd, G_IO_IN, &WhenProcessesEnd::on_ended, self);
    }
    if (self->waiting_ == 0) self->finish();
  }

 private:
  explicit WhenProcessesEnd(std::function<void()> ended) : ended_(std::move(ended)) {}

  static gboolean on_ended(int fd, GIOCondition, gpointer data) noexcept {
    auto* self = static_cast<WhenProcessesEnd*>(data);
    ::close(fd);
    if (--self->waiting_ == 0) self->finish();
    return G_SOURCE_REMOVE;
  }

  void finish() {
    guard_entry(ended_);
    delete this;
  }

  std::function<void()> ended_;
  int waiting_ = 0;
};

struct WindowSignalData {
  GtkHost* host;
  AppHandle app;
  std::string label;
};

// The web processes' extension beside the executable; none when it is missing.
std::optional<std::filesystem::path> web_process_extensions() {
  auto executable = platform::procfs::executable_path(::getpid());
  if (!executable) return std::nullopt;
  auto folder = std::filesystem::path(*executable).parent_path() / PELKO_WEB_PROCESS_DIR;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) return std::nullopt;
  return folder;
}

}  // namespace

struct GtkHost::Tray {
  std::unique_ptr<TrayIcon> icon;
};

GtkHost::GtkHost(AppContext context, bool automation, ExitDeadline& exit_deadline,
                 RenderingPath rendering)
    : context_(std::move(context)),
      automation_(automation),
      exit_deadline_(exit_deadline),
      rendering_(rendering),
      runtime_(kRuntimeThreads) {}

GtkHost::~GtkHost() = default;

void GtkHost::create_windows(const AppHandle& app) {
  const auto data_dir = app_local_data_dir().value_or(std::filesystem::path("pelko_data"));
  PageViewOptions page_options{data_dir, automation_, web_process_extensions(), {}, rendering_};
  if (page_options.web_process_extensions) web_process_bus_ = WebProcessBus::start();
  if (web_process_bus_) page_options.web_process_bus = web_process_bus_->address();
  for (const auto& config : context_.windows) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_resizable(window, config.resizable);
    // An overlay is no window manager's: it keeps itself on top and has no
    // taskbar entry by being unmanaged, and any state asked of the manager
    // for it makes mutter stop focusing the windows that were open before it.
    if (!config.overlay) {
      gtk_window_set_keep_above(window, config.always_on_top);
      gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
    }
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, config.focus);
    if (config.transparent) {
      GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget));
      if (visual != nullptr) gtk_widget_set_visual(widget, visual);
      gtk_widget_set_app_paintable(widget, TRUE);
    }
    if (!context_.icon_png.empty()) {
      GInputStream* stream = g_memory_input_stream_new_from_data(context_.icon_png.data(),
                                                                 context_.icon_png.size(), nullptr);
      if (GdkPixbuf* icon = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) {
        gtk_window_set_icon(window, icon);
        g_object_unref(icon);
      }
      g_object_unref(stream);
    }

    auto page = std::make_unique<PageView>(
        context_, config, page_options,
        [this, app](Invocation invocation) { dispatch(app, std::move(invocation)); },
        [this, app, label = config.label](std::string reason) {
          reload_page_later(app, label, std::move(reason));
        });
    auto stage = std::make_unique<software_drawing::gtk::PageStage>(page->widget());
    gtk_container_add(GTK_CONTAINER(widget), stage->widget());
    // Made before the page's layers: it hears of each drawing of the view
    // before they paint the view and end its drawing.
    std::unique_ptr<software_drawing::gtk::PaintedShape> painted_shape;
    if (config.transparent)
      painted_shape = std::make_unique<software_drawing::gtk::PaintedShape>(widget, page->widget());
    std::unique_ptr<software_drawing::gtk::StalePixelSweeper> sweeper;
    std::unique_ptr<software_drawing::gtk::PageLayers> layers;
    // Drawn with compositing, the view keeps no old pixels: nothing of this is needed.
    if (config.transparent && rendering_ == RenderingPath::software) {
      sweeper = std::make_unique<software_drawing::gtk::StalePixelSweeper>(
          page->widget(), [stage = stage.get()] { stage->rebuild_view(); });
      layers = std::make_unique<software_drawing::gtk::PageLayers>(
          page->widget(),
          [view = page->widget(), sweeper = sweeper.get()](const cairo_region_t* region) {
            sweeper->while_redrawing([&] { gtk_widget_queue_draw_region(view, region); });
          });
      sweeper->on_page_drawn(
          [layers = layers.get()](cairo_region_t* region) { layers->page_drew(region); });
      page->on_paint(
          [sweeper = sweeper.get(), layers = layers.get()](software_drawing::PaintMessage message) {
            if (message.moving) sweeper->moving(*message.moving);
            layers->take(message);
          });
    }

    auto* signal_data = new WindowSignalData{this, app, config.label};
    g_signal_connect_data(
        widget, "delete-event",
        G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer data) -> gboolean {
          auto* d = static_cast<WindowSignalData*>(data);
          guard_entry([d] { d->host->on_window_event(d->app, d->label, CloseRequested{}); });
          guard_entry([d, widget] { d->host->close_window_after_handlers(widget); });
          return TRUE;  // closed by us, not by GTK
        }),
        signal_data, nullptr, GConnectFlags(0));
    g_signal_connect_data(
        widget, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
          auto* d = static_cast<WindowSignalData*>(data);
          guard_entry([d] { d->host->on_window_event(d->app, d->label, Destroyed{}); });
        }),
        signal_data, [](gpointer data, GClosure*) { delete static_cast<WindowSignalData*>(data); },
        GConnectFlags(0));

    std::unique_ptr<FileDropTarget> file_drops;
    if (config.drag_drop_enabled) {
      file_drops = std::make_unique<FileDropTarget>(
          page->widget(), [this, app, label = config.label](const WindowEvent& event) {
            on_window_event(app, label, event);
          });
    }

    auto handle = std::make_shared<GtkMainWindow>(config.label, widget);
    if (config.overlay) {
      // Asked through the root window, as of a managed window.
      handle->make_overlay(page->widget(), [widget] { gtk_window_close(GTK_WINDOW(widget)); });
    }
    {
      std::lock_guard lock(windows_mutex_);
      windows_[config.label] = HostWindow{handle,
                                          std::move(stage),
                                          std::move(page),
                                          std::move(file_drops),
                                          std::move(painted_shape),
                                          std::move(sweeper),
                                          std::move(layers)};
    }
    windows_[config.label].page->load();
    if (config.visible) {
      gtk_widget_show_all(widget);
      // An overlay takes the keyboard only while its page asks for it; asked
      // to activate an unmanaged window, mutter stops focusing the windows
      // that were open before it.
      if (config.focus && !config.overlay) gtk_window_present(window);
    } else {
      gtk_widget_realize(widget);
    }
  }
}

void GtkHost::watch_screen(const AppHandle& app) {
  screen_watch_ = std::make_unique<ScreenWatch>(gdk_screen_get_default(), [this, app] {
    std::vector<std::string> labels;
    {
      std::lock_guard lock(windows_mutex_);
      for (const auto& [label, entry] : windows_)
        labels.push_back(label);
    }
    for (const auto& label : labels)
      on_window_event(app, label, ScreenChanged{});
  });
}

std::shared_ptr<Window> GtkHost::get_window(std::string_view label) {
  std::lock_guard lock(windows_mutex_);
  auto found = windows_.find(label);
  if (found == windows_.end()) return nullptr;
  return found->second.window;
}

Expected<void> GtkHost::emit_serialized(std::string_view name, std::string payload_json) {
  post_to_main(
      [self = shared_from_this(), name = std::string(name), payload = std::move(payload_json)] {
        std::lock_guard lock(self->windows_mutex_);
        for (auto& [label, entry] : self->windows_) {
          if (entry.page && entry.window->widget() != nullptr)
            entry.page->deliver_event(name, payload);
        }
      });
  return {};
}

void GtkHost::serve(RunningApp* running) {
  running_ = running;
}

void GtkHost::shut_down() {
  screen_watch_.reset();
  tray_.reset();
  std::map<std::string, HostWindow, std::less<>> windows;
  {
    std::lock_guard lock(windows_mutex_);
    windows.swap(windows_);
  }
  windows.clear();
  web_process_bus_.reset();
  runtime_.stop();
}

void GtkHost::exit(int code) {
  post_to_main([self = shared_from_this(), code] {
    if (self->exiting_) return;
    self->exiting_ = true;
    self->exit_code_ = code;
    std::fflush(nullptr);
    self->exit_deadline_.arm(code);
    // Local storage is kept by WebKit's network process, which takes each
    // write from the page's web process. A web process quits as soon as its
    // last page is closed, and the writes its page made while unloading
    // (pagehide) that it has not handed over yet are lost with it. So each
    // page is unloaded first, in a web process that stays, until the network
    // process has taken every write; only then do the windows go.
    std::vector<PageView*> pages;
    {
      std::lock_guard lock(self->windows_mutex_);
      for (auto& [label, entry] : self->windows_) {
        if (entry.page && entry.window->widget() != nullptr) pages.push_back(entry.page.get());
      }
    }
    auto unloading = std::make_shared<std::size_t>(pages.size());
    for (PageView* page : pages) {
      page->unload([self, code, unloading] {
        // Not from inside the view's own callback: the view goes with its window.
        if (--*unloading == 0) post_to_main([self] { self->close_windows_and_end(); });
      });
    }
    if (pages.empty()) self->close_windows_and_end();
  });
}

void GtkHost::close_windows_and_end() {
  // Without views and web context, WebKit closes the storage, committing what
  // it holds, and its processes quit; the process ends once they have gone.
  const std::vector<pid_t> helpers = child_processes_named(kWebKitHelperComm);
  std::vector<GtkWidget*> widgets;
  {
    std::lock_guard lock(windows_mutex_);
    for (auto& [label, entry] : windows_) {
      if (entry.window->widget() != nullptr) widgets.push_back(entry.window->widget());
    }
  }
  for (GtkWidget* widget : widgets)
    gtk_widget_destroy(widget);
  {
    std::lock_guard lock(windows_mutex_);
    for (auto& [label, entry] : windows_) {
      // Each holds the view too, which must go for WebKit to let go.
      entry.layers.reset();
      entry.sweeper.reset();
      entry.painted_shape.reset();
      entry.page.reset();
      entry.stage.reset();
    }
  }
  // The program's threads stop while WebKit's processes quit.
  exit_parts_waiting_ = 2;
  auto self = shared_from_this();
  if (running_ != nullptr) {
    running_->stop([self] { post_to_main([self] { self->exit_part_ended(); }); });
  } else {
    exit_part_ended();
  }
  WhenProcessesEnd::start(helpers, [self] { self->exit_part_ended(); });
}

void GtkHost::exit_part_ended() {
  if (--exit_parts_waiting_ == 0) gtk_main_quit();
}

void GtkHost::close_window_after_handlers(GtkWidget* widget) {
  // An exit started by the close request takes the window down itself, after
  // unloading its page; otherwise the window goes once the handlers are done.
  gtk_widget_hide(widget);
  g_object_ref(widget);
  post_to_main([self = shared_from_this(), widget] {
    if (!self->exiting_) gtk_widget_destroy(widget);
    g_object_unref(widget);
  });
}

void GtkHost::reload_page_later(const AppHandle& app, const std::string& label,
                                std::string reason) {
  if (exiting_) return;
  std::lock_guard lock(windows_mutex_);
  auto found = windows_.find(label);
  if (found == windows_.end()) return;
  // The page's views went with its process and come back closed: none is
  // left to type into, so the keyboard goes back to the window that had it.
  (void)found->second.window->release_focus();
  if (found->second.reload_source != 0) return;
  const auto now = ReloadBudget::Clock::now();
  const auto wait =
      std::chrono::ceil<std::chrono::milliseconds>(found->second.reloads.next_allowed(now) - now);
  struct Pending {
    std::shared_ptr<GtkHost> host;
    AppHandle app;
    std::string label;
    std::string reason;
  };
  found->second.reload_source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(wait.count()),
      +[](gpointer data) noexcept -> gboolean {
        auto* pending = static_cast<Pending*>(data);
        guard_entry(
            [&] { pending->host->reload_page(pending->app, pending->label, pending->reason); });
        return G_SOURCE_REMOVE;
      },
      new Pending{shared_from_this(), app, label, std::move(reason)},
      +[](gpointer data) { delete static_cast<Pending*>(data); });
}

void GtkHost::reload_page(const AppHandle& app, const std::string& label,
                          const std::string& reason) {
  PageView* page = nullptr;
  {
    std::lock_guard lock(windows_mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return;
    auto& entry = found->second;
    entry.reload_source = 0;
    if (exiting_ || !entry.page || entry.window->widget() == nullptr) return;
    entry.reloads.spend(ReloadBudget::Clock::now());
    page = entry.page.get();
  }
  // Pages are dropped only on the main thread, on the way out.
  page->load();
  on_window_event(app, label, PageReloaded{reason});
}

std::optional<std::filesystem::path> GtkHost::app_local_data_dir() {
  auto base = platform::xdg::user_data_home();
  if (!base) return std::nullopt;
  return *base / context_.identifier;
}

std::optional<std::filesystem::path> GtkHost::app_data_dir() {
  return app_local_data_dir();
}

Expected<void> GtkHost::create_tray(TrayMenu menu) {
  if (tray_) return fail("the tray exists already");
  auto icon = TrayIcon::create(context_.identifier, std::move(menu), write_tray_icon());
  if (!icon) return fail(icon.error());
  tray_ = std::make_unique<Tray>(Tray{std::move(*icon)});
  return {};
}

// The indicator's host reads the icon from a file: one in the runtime folder
// (else the data folder). Without it the item is shown without an image.
std::filesystem::path GtkHost::write_tray_icon() {
  if (context_.icon_png.empty()) return {};
  auto runtime_dir = platform::xdg::user_runtime_dir();
  const auto folder =
      runtime_dir ? std::optional(*runtime_dir / context_.identifier) : app_local_data_dir();
  if (!folder) return {};
  if (!create_private_dirs(*folder)) return {};
  const auto file = *folder / "pelko-tray.png";
  const std::string_view bytes(reinterpret_cast<const char*>(context_.icon_png.data()),
                               context_.icon_png.size());
  // The host runs as the same user: the file need not be anyone else's.
  if (!platform::xdg::write_file_atomically(file, bytes, 0600)) return {};
  return file;
}

void GtkHost::dispatch(const AppHandle& app, Invocation invocation) {
  RunningApp* running = running_;
  serve_call(
      [running](const AppHandle& app, Invocation& invocation) {
        return running != nullptr && running->serve_call(app, invocation);
      },
      app, std::move(invocation));
}

void GtkHost::on_window_event(const AppHandle& app, const std::string& label,
                              const WindowEvent& event) {
  std::shared_ptr<GtkMainWindow> window;
  {
    std::lock_guard lock(windows_mutex_);
    auto found = windows_.find(label);
    if (found == windows_.end()) return;
    window = found->second.window;
  }
  if (std::holds_alternative<Destroyed>(event)) window->forget_widget();
  RunningApp* running = running_;
  if (running == nullptr) return;
  deliver_window_event(
      [running](const AppHandle& app, Window& window, const WindowEvent& event) {
        running->on_window_event(app, window, event);
      },
      app, *window, event);
}

}  // namespace pelko::framework::gtk
