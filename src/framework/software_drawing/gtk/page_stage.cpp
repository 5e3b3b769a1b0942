// The page's view, a little taller than its window.
#include "framework/software_drawing/gtk/page_stage.hpp"

namespace pelko::framework::software_drawing::gtk {

PageStage::PageStage(GtkWidget* view) : overlay_(gtk_overlay_new()), view_(view) {
  g_object_ref_sink(overlay_);
  // The overlay's main child would show nothing: the view, an overlay child,
  // is placed by on_child_position instead. It is never shown either, so
  // the toolkit's search for the widget under a drag finds the view first.
  GtkWidget* nothing = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_widget_set_no_show_all(nothing, TRUE);
  gtk_container_add(GTK_CONTAINER(overlay_), nothing);
  gtk_overlay_add_overlay(GTK_OVERLAY(overlay_), view_);
  g_signal_connect(overlay_, "get-child-position", G_CALLBACK(&PageStage::on_child_position), this);
}

PageStage::~PageStage() {
  g_signal_handlers_disconnect_by_data(overlay_, this);
  g_object_unref(overlay_);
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

}  // namespace pelko::framework::software_drawing::gtk
