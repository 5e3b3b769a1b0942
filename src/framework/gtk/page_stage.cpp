// The page's view, a little taller than its window, and the layer over it.
#include "framework/gtk/page_stage.hpp"

namespace pelko::framework::gtk {

PageStage::PageStage(GtkWidget* view) : overlay_(gtk_overlay_new()), view_(view) {
  g_object_ref_sink(overlay_);
  // The overlay takes its size from its main child, which shows nothing: the
  // view, an overlay child, is placed by on_child_position instead.
  gtk_container_add(GTK_CONTAINER(overlay_), gtk_box_new(GTK_ORIENTATION_VERTICAL, 0));
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), view_);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(&PageStage::on_child_position), this);
}

PageStage::~PageStage() {
  g_signal_handlers_disconnect_by_data(overlay_, this);
  g_object_unref(overlay_);
}

void PageStage::add_layer(GtkWidget* layer) {
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), layer);
  gtk_overlay_set_overlay_pass_through(GTK_OVERLAY(overlay_), layer, TRUE);
  // Neither the layer's window nor the one the overlay keeps for it may
  // catch the pointer or a drag: both go to the view beneath.
  g_signal_connect_after(layer, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer) {
                           cairo_region_t* nothing = cairo_region_create();
                           gtk_widget_input_shape_combine_region(widget, nothing);
                           if (GdkWindow* holder = gtk_widget_get_parent_window(widget))
                             gdk_window_input_shape_combine_region(holder, nothing, 0, 0);
                           cairo_region_destroy(nothing);
                         }),
                         nullptr);
}

void PageStage::rebuild_view() {
  rows_below_ = rows_below_ == 1 ? 2 : 1;
  gtk_widget_queue_resize(view_);
}

gboolean PageStage::on_child_position(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* out,
                                      gpointer data) {
  auto* self = static_cast<PageStage*>(data);
  GtkAllocation whole{};
  gtk_widget_get_allocation(GTK_WIDGET(overlay), &whole);
  const int below = child == self->view_ ? self->rows_below_ : 0;
  *out = GdkRectangle{0, 0, whole.width, whole.height + below};
  return TRUE;
}

}  // namespace pelko::framework::gtk
