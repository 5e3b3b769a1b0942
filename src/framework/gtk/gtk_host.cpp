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
// Upper bound on waiting for the web processes at exit, for one that hangs.
constexpr guint kExitWaitLimitMs = 5000;
// The kernel cuts comm to 15 characters: "WebKitWebProces".
constexpr std::string_view kWebProcessComm = "WebKitWebProc";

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

// Ends the process once every watched web process has ended, or at the limit.
class ExitWhenWebProcessesEnd {
 public:
  static void start(int code, const std::vector<pid_t>& pids) {
    auto* self = new ExitWhenWebProcessesEnd(code);
    for (pid_t pid : pids) {
      // A pidfd turns readable when its process ends and never names a recycled pid.
      const int fd = platform::procfs::open_pidfd(pid);
      if (fd < 0) continue;
      ++self->waiting_;
      g_unix_fd_add(fd, G_IO_IN, &ExitWhenWebProcessesEnd::on_ended, self);
    }
    if (self->waiting_ == 0) self->finish();
    g_timeout_add(kExitWaitLimitMs, &ExitWhenWebProcessesEnd::on_limit, self);
  }

 private:
  explicit ExitWhenWebProcessesEnd(int code) : code_(code) {}

  static gboolean on_ended(int fd, GIOCondition, gpointer data) noexcept {
    auto* self = static_cast<ExitWhenWebProcessesEnd*>(data);
    ::close(fd);
    if (--self->waiting_ == 0) self->finish();
    return G_SOURCE_REMOVE;
  }

  static gboolean on_limit(gpointer data) noexcept {
    static_cast<ExitWhenWebProcessesEnd*>(data)->finish();
    return G_SOURCE_REMOVE;
  }

  [[noreturn]] void finish() noexcept {
    std::fflush(nullptr);
    _exit(code_);
  }

  int code_;
  int waiting_ = 0;
};

struct WindowSignalData {
  GtkHost* host;
  AppHandle app;
  std::string label;
};

}  // namespace

struct GtkHost::Tray {
  std::unique_ptr<TrayIcon> icon;
};

GtkHost::GtkHost(AppContext context, AppHooks hooks, bool automation)
    : context_(std::move(context)),
      hooks_(std::move(hooks)),
      automation_(automation),
      runtime_(kRuntimeThreads) {}

GtkHost::~GtkHost() = default;

void GtkHost::create_windows(const AppHandle& app) {
  const auto data_dir = app_local_data_dir().value_or(std::filesystem::path("pelko_data"));
  for (const auto& config : context_.windows) {
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(widget);
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    gtk_window_set_decorated(window, config.decorations);
    gtk_window_set_resizable(window, config.resizable);
    gtk_window_set_keep_above(window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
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
        context_, config, PageViewOptions{data_dir, automation_},
        [this, app](Invocation invocation) { dispatch(app, std::move(invocation)); });
    gtk_container_add(GTK_CONTAINER(widget), page->widget());

    auto* signal_data = new WindowSignalData{this, app, config.label};
    g_signal_connect_data(
        widget, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
          auto* d = static_cast<WindowSignalData*>(data);
          guard_entry([d] { d->host->on_window_event(d->app, d->label, CloseRequested{}); });
          return FALSE;  // let GTK go on closing the window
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
    {
      std::lock_guard lock(windows_mutex_);
      windows_[config.label] = HostWindow{handle, std::move(page), std::move(file_drops)};
    }
    windows_[config.label].page->load();
    if (config.visible) {
      gtk_widget_show_all(widget);
      if (config.focus) gtk_window_present(window);
    } else {
      gtk_widget_realize(widget);
    }
  }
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

void GtkHost::exit(int code) {
  post_to_main([self = shared_from_this(), code] {
    if (self->exiting_) return;
    self->exiting_ = true;
    std::fflush(nullptr);
    // Local storage lives in the network process, which commits what it was
    // given when we end; what the page writes while it is unloaded (pagehide,
    // unload) only reaches it if the web process finishes. So the pages are
    // closed by destroying their windows, and the process ends once the web
    // processes, which quit after their last page, have gone.
    const std::vector<pid_t> web_processes = child_processes_named(kWebProcessComm);
    std::vector<GtkWidget*> widgets;
    {
      std::lock_guard lock(self->windows_mutex_);
      for (auto& [label, entry] : self->windows_) {
        if (entry.window->widget() != nullptr) widgets.push_back(entry.window->widget());
      }
    }
    for (GtkWidget* widget : widgets)
      gtk_widget_destroy(widget);
    ExitWhenWebProcessesEnd::start(code, web_processes);
  });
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
  if (!platform::xdg::write_file_atomically(file, bytes)) return {};
  return file;
}

void GtkHost::dispatch(const AppHandle& app, Invocation invocation) {
  serve_call(hooks_.on_command, app, std::move(invocation));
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
  deliver_window_event(hooks_.on_window_event, app, *window, event);
}

}  // namespace pelko::framework::gtk
