#pragma once
// The Window interface over a GtkWindow. Calls from other threads are handed
// to the main thread; the GTK objects are touched only there.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/overlay_window.hpp"
#include "framework/window.hpp"

namespace pelko::framework::gtk {

class GtkMainWindow : public Window {
 public:
  GtkMainWindow(std::string label, GtkWidget* window);
  ~GtkMainWindow() override;

  const std::string& label() const override { return label_; }

  Expected<void> show() override;
  Expected<void> hide() override;
  Expected<bool> is_visible() override;
  Expected<void> set_focus(FocusEnd end) override;
  Expected<void> release_focus() override;
  Expected<PhysicalPosition> outer_position() override;
  Expected<PhysicalSize> outer_size() override;
  Expected<double> scale_factor() override;
  Expected<WindowGeometry> geometry() override;
  void on_geometry_change(std::function<void()> listener) override;
  Expected<void> set_position(PhysicalPosition position) override;
  Expected<void> set_size(PhysicalSize size) override;
  Expected<void> set_always_on_top(bool on_top) override;
  Expected<void> set_ignore_cursor_events(bool ignore) override;
  Expected<void> set_input_region(std::vector<PhysicalRect> region) override;
  Expected<std::optional<Monitor>> current_monitor() override;
  Expected<std::optional<Monitor>> primary_monitor() override;
  Expected<std::vector<Monitor>> available_monitors() override;

  // Main thread, before the window is first shown: makes it an overlay
  // (clicks: the widget that receives its clicks) that takes no clicks at
  // all until its input region is set.
  void make_overlay(GtkWidget* clicks, std::function<void()> on_close);
  // Main thread: the widget is gone (destroyed by GTK).
  void forget_widget();
  GtkWidget* widget() const { return window_; }

 private:
  static void on_map(GtkWidget* widget, gpointer self);
  // Any thread: the region to set (none: the whole window), set on the main
  // thread with at most one hand-over waiting.
  void ask_input_shape(std::optional<std::vector<PhysicalRect>> region);
  void apply_input_shape();  // main thread
  Expected<GdkRectangle> outer_rect();
  GdkRectangle outer_rect_now() const;  // main thread, window alive
  void refresh_geometry();              // main thread

  // Kept current from map, unmap, configure and scale changes, so pollers
  // read it without a trip to the main thread; none once the widget is gone.
  mutable std::mutex geometry_mutex_;
  std::optional<WindowGeometry> geometry_;
  std::function<void()> geometry_listener_;  // under geometry_mutex_

  std::string label_;
  GtkWidget* window_;                       // main thread only; null once destroyed
  std::unique_ptr<OverlayWindow> overlay_;  // main thread only
  bool never_empty_input_ = false;          // main thread only; see make_overlay

  std::mutex input_mutex_;
  // The input region asked for last; at first the whole window, as the
  // toolkit leaves it, or none for an overlay.
  std::optional<std::vector<PhysicalRect>> input_region_;  // under input_mutex_
  bool input_shape_pending_ = false;                       // under input_mutex_
};

}  // namespace pelko::framework::gtk
