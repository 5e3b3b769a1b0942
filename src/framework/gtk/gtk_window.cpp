// The Window interface over a GtkWindow, touched on the main thread only.
#include "framework/gtk/gtk_window.hpp"

#include <gdk/gdkx.h>

#include <cmath>
#include <utility>

#include "framework/entry_guard.hpp"
#include "framework/gtk/input_shape.hpp"
#include "framework/gtk/main_thread.hpp"
#include "platform/x11/monitors.hpp"

namespace pelko::framework::gtk {
namespace {

constexpr const char* kWindowGone = "the window no longer exists";

int scale_of(GtkWidget* window) {
  return std::max(1, gtk_widget_get_scale_factor(window));
}

Display* x_display() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
  return gdk_x11_display_get_xdisplay(display);
}

Monitor to_monitor(const platform::x11::MonitorRect& rect, double scale) {
  return Monitor{rect.name, {rect.x, rect.y}, {rect.width, rect.height}, scale};
}

// Every monitor shares one scale on X11: GDK applies a single factor.
Expected<std::vector<platform::x11::MonitorRect>> read_x_monitors() {
  Display* display = x_display();
  if (display == nullptr) return fail("monitors are only known on an X11 display");
  return platform::x11::read_monitors(display);
}

}  // namespace

GtkMainWindow::GtkMainWindow(std::string label, GtkWidget* window)
    : label_(std::move(label)), window_(window) {
  g_signal_connect(window_, "map", G_CALLBACK(guarded<&GtkMainWindow::on_map>), this);
  // The window manager may frame the window only after it has taken its
  // shape; shaping it again once it is really on screen lets the frame follow.
  g_signal_connect(window_, "map-event",
                   G_CALLBACK(+[](GtkWidget* widget, GdkEvent*, gpointer self) -> gboolean {
                     guarded<&GtkMainWindow::on_map>(widget, self);
                     return FALSE;
                   }),
                   this);
  auto refresh =
      +[](GtkWidget*, gpointer self) { static_cast<GtkMainWindow*>(self)->refresh_geometry(); };
  auto refresh_on_event = +[](GtkWidget*, GdkEvent*, gpointer self) -> gboolean {
    static_cast<GtkMainWindow*>(self)->refresh_geometry();
    return FALSE;
  };
  g_signal_connect(window_, "show", G_CALLBACK(refresh), this);
  g_signal_connect(window_, "hide", G_CALLBACK(refresh), this);
  g_signal_connect(window_, "map", G_CALLBACK(refresh), this);
  g_signal_connect(window_, "unmap", G_CALLBACK(refresh), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(refresh_on_event), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(refresh_on_event), this);
  g_signal_connect(window_, "notify::scale-factor",
                   G_CALLBACK(+[](GObject*, GParamSpec*, gpointer self) {
                     static_cast<GtkMainWindow*>(self)->refresh_geometry();
                   }),
                   this);
  refresh_geometry();
}

GtkMainWindow::~GtkMainWindow() = default;

// An overlay takes no clicks until its input region is set, and its region
// is never empty: where it would be, one pixel on the window's top edge, at
// its centre (where the island lies), stands in. Mutter, finding an unmanaged
// window's input region empty as it takes the window on (some time after the
// map, whenever it gets to it), stops focusing and raising the windows that
// were open before it once the region changes (clicks still reach them).
//
// The region is on the X window before it first maps. The toolkit clears a
// window's input shape as it realizes it, after any handler of its own
// signal, so the window would map taking clicks everywhere until the region
// came back right after the map: the X server then gives every click to the
// overlay, and mutter, should it take the window on in that moment, goes on
// taking every click for one on the overlay, whatever region comes later
// (a plain unmanaged window shaped after mutter took it on does the same).
void GtkMainWindow::make_overlay(GtkWidget* clicks, std::function<void()> on_close) {
  if (window_ == nullptr || !overlays_supported()) return;
  {
    std::lock_guard lock(input_mutex_);
    input_region_ = std::vector<PhysicalRect>{};
  }
  never_empty_input_ = true;
  overlay_ = std::make_unique<OverlayWindow>(window_, clicks, std::move(on_close));
  apply_input_shape();  // realized by the overlay, not mapped yet
}

void GtkMainWindow::forget_widget() {
  overlay_.reset();
  window_ = nullptr;
  std::lock_guard lock(geometry_mutex_);
  geometry_.reset();
}

void GtkMainWindow::refresh_geometry() {
  if (window_ == nullptr) return;
  const GdkRectangle rect = outer_rect_now();
  WindowGeometry geometry{
      gtk_widget_get_visible(window_) != FALSE,
      {rect.x, rect.y},
      PhysicalSize{static_cast<std::uint32_t>(rect.width), static_cast<std::uint32_t>(rect.height)},
      static_cast<double>(scale_of(window_)),
  };
  std::function<void()> listener;
  {
    std::lock_guard lock(geometry_mutex_);
    if (geometry_ == geometry) return;
    geometry_ = geometry;
    listener = geometry_listener_;
  }
  if (listener) listener();
}

void GtkMainWindow::on_geometry_change(std::function<void()> listener) {
  std::lock_guard lock(geometry_mutex_);
  geometry_listener_ = std::move(listener);
}

Expected<WindowGeometry> GtkMainWindow::geometry() {
  std::lock_guard lock(geometry_mutex_);
  if (!geometry_) return fail(kWindowGone);
  return *geometry_;
}

void GtkMainWindow::on_map(GtkWidget*, gpointer self) {
  static_cast<GtkMainWindow*>(self)->apply_input_shape();
}

void GtkMainWindow::ask_input_shape(std::optional<std::vector<PhysicalRect>> region) {
  std::lock_guard lock(input_mutex_);
  input_region_ = std::move(region);
  if (std::exchange(input_shape_pending_, true)) return;  // that hand-over takes this one too
  post_to_main([this] { apply_input_shape(); });
}

void GtkMainWindow::apply_input_shape() {
  std::optional<std::vector<PhysicalRect>> region;
  {
    std::lock_guard lock(input_mutex_);
    input_shape_pending_ = false;
    region = input_region_;
  }
  if (window_ == nullptr) return;
  if (never_empty_input_ && region && region->empty()) {
    const GdkRectangle rect = outer_rect_now();
    region = std::vector<PhysicalRect>{PhysicalRect{rect.width / 2, 0, 1, 1}};
  }
  set_input_shape(window_, region);
}

// The request goes to the X server at once, without waiting for it: the
// main loop would send it only once it is idle, and drawing a frame of the
// page may keep it busy a while first.
Expected<void> GtkMainWindow::show() {
  post_to_main([this] {
    if (window_ == nullptr) return;
    gtk_widget_show_all(window_);
    gdk_display_flush(gtk_widget_get_display(window_));
  });
  return {};
}

Expected<void> GtkMainWindow::hide() {
  post_to_main([this] {
    if (window_ == nullptr) return;
    gtk_widget_hide(window_);
    gdk_display_flush(gtk_widget_get_display(window_));
  });
  return {};
}

Expected<bool> GtkMainWindow::is_visible() {
  auto cached = geometry();
  if (!cached) return fail(cached.error());
  return cached->visible;
}

Expected<void> GtkMainWindow::set_focus(FocusEnd end) {
  post_to_main([this, end] {
    if (window_ == nullptr) return;
    if (overlay_) {
      // No window manager answers a request to activate an overlay.
      gtk_widget_show(window_);
      overlay_->focus(0, end == FocusEnd::ReleaseOrEscape);
    } else {
      gtk_window_present(GTK_WINDOW(window_));
    }
  });
  return {};
}

Expected<void> GtkMainWindow::release_focus() {
  post_to_main([this] {
    // A managed window's focus is its window manager's to move.
    if (window_ != nullptr && overlay_) overlay_->release_focus();
  });
  return {};
}

// The frame's rectangle in physical pixels; for a window not on screen yet,
// where GTK means to put it.
GdkRectangle GtkMainWindow::outer_rect_now() const {
  const int scale = scale_of(window_);
  GdkRectangle rect{};
  GdkWindow* gdk_window = gtk_widget_get_window(window_);
  if (gdk_window != nullptr && gtk_widget_get_mapped(window_)) {
    gdk_window_get_frame_extents(gdk_window, &rect);
  } else {
    gtk_window_get_position(GTK_WINDOW(window_), &rect.x, &rect.y);
    gtk_window_get_size(GTK_WINDOW(window_), &rect.width, &rect.height);
  }
  return GdkRectangle{rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
}

Expected<GdkRectangle> GtkMainWindow::outer_rect() {
  return run_on_main([this]() -> Expected<GdkRectangle> {
    if (window_ == nullptr) return fail(kWindowGone);
    return outer_rect_now();
  });
}

Expected<PhysicalPosition> GtkMainWindow::outer_position() {
  auto rect = outer_rect();
  if (!rect) return fail(rect.error());
  return PhysicalPosition{rect->x, rect->y};
}

Expected<PhysicalSize> GtkMainWindow::outer_size() {
  auto rect = outer_rect();
  if (!rect) return fail(rect.error());
  return PhysicalSize{static_cast<std::uint32_t>(rect->width),
                      static_cast<std::uint32_t>(rect->height)};
}

Expected<double> GtkMainWindow::scale_factor() {
  auto cached = geometry();
  if (!cached) return fail(cached.error());
  return cached->scale_factor;
}

Expected<void> GtkMainWindow::set_position(PhysicalPosition position) {
  post_to_main([this, position] {
    if (window_ == nullptr) return;
    const int scale = scale_of(window_);
    int x = 0;
    int y = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    // Asked to stay where it is, the toolkit would still ask the server to
    // move it; mutter, seeing an unmanaged window that covers the screen
    // moved, stops focusing the windows that were open before it.
    if (x == position.x / scale && y == position.y / scale) return;
    gtk_window_move(GTK_WINDOW(window_), position.x / scale, position.y / scale);
  });
  return {};
}

Expected<void> GtkMainWindow::set_size(PhysicalSize size) {
  post_to_main([this, size] {
    if (window_ == nullptr) return;
    const int scale = scale_of(window_);
    const int width = std::max<int>(1, size.width / scale);
    const int height = std::max<int>(1, size.height / scale);
    int now_width = 0;
    int now_height = 0;
    gtk_window_get_size(GTK_WINDOW(window_), &now_width, &now_height);
    if (now_width == width && now_height == height) return;
    gtk_window_resize(GTK_WINDOW(window_), width, height);
  });
  return {};
}

Expected<void> GtkMainWindow::set_always_on_top(bool on_top) {
  post_to_main([this, on_top] {
    // An overlay keeps itself above every window (overlay_window.hpp); the
    // window manager's state for it would only be a request about an
    // unmanaged window, which mutter answers by no longer focusing the
    // windows that were open before it.
    if (window_ != nullptr && !overlay_) gtk_window_set_keep_above(GTK_WINDOW(window_), on_top);
  });
  return {};
}

Expected<void> GtkMainWindow::set_ignore_cursor_events(bool ignore) {
  ask_input_shape(ignore ? std::optional(std::vector<PhysicalRect>{}) : std::nullopt);
  return {};
}

Expected<void> GtkMainWindow::set_input_region(std::vector<PhysicalRect> region) {
  ask_input_shape(std::move(region));
  return {};
}

Expected<std::optional<Monitor>> GtkMainWindow::current_monitor() {
  return run_on_main([this]() -> Expected<std::optional<Monitor>> {
    if (window_ == nullptr) return fail(kWindowGone);
    auto monitors = read_x_monitors();
    if (!monitors) return fail(monitors.error());
    const int scale = scale_of(window_);
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    gtk_window_get_position(GTK_WINDOW(window_), &x, &y);
    gtk_window_get_size(GTK_WINDOW(window_), &width, &height);
    auto found = platform::x11::monitor_for_rect(*monitors, x * scale, y * scale,
                                                 static_cast<unsigned>(width * scale),
                                                 static_cast<unsigned>(height * scale));
    if (!found) return std::optional<Monitor>{};
    return std::optional<Monitor>(to_monitor(*found, scale));
  });
}

Expected<std::optional<Monitor>> GtkMainWindow::primary_monitor() {
  return run_on_main([this]() -> Expected<std::optional<Monitor>> {
    if (window_ == nullptr) return fail(kWindowGone);
    auto monitors = read_x_monitors();
    if (!monitors) return fail(monitors.error());
    auto primary = platform::x11::primary_of(*monitors);
    if (!primary) return std::optional<Monitor>{};
    return std::optional<Monitor>(to_monitor(*primary, scale_of(window_)));
  });
}

Expected<std::vector<Monitor>> GtkMainWindow::available_monitors() {
  return run_on_main([this]() -> Expected<std::vector<Monitor>> {
    if (window_ == nullptr) return fail(kWindowGone);
    auto monitors = read_x_monitors();
    if (!monitors) return fail(monitors.error());
    std::vector<Monitor> out;
    for (const auto& monitor : *monitors)
      out.push_back(to_monitor(monitor, scale_of(window_)));
    return out;
  });
}

}  // namespace pelko::framework::gtk
