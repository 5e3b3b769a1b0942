#pragma once
// Catches file drags over a web view before the page sees them and turns
// them into window events. Drags without files (text, links) are left to the
// page as usual.
#include <gtk/gtk.h>

#include "framework/file_drag.hpp"

namespace pelko::framework::gtk {

class FileDropTarget {
 public:
  // Main thread. view must be a drag destination already (a web view is).
  FileDropTarget(GtkWidget* view, FileDragTracker::Sink sink);
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

 private:
  enum class Phase { Fetching, Files, Dropping, Foreign };

  static gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                            gpointer self);
  static gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                          gpointer self);
  static void on_data(GtkWidget* widget, GdkDragContext* context, gint x, gint y,
                      GtkSelectionData* data, guint info, guint time, gpointer self);
  static void on_leave(GtkWidget* widget, GdkDragContext* context, guint time, gpointer self);
  static gboolean finish_leave(gpointer self);

  void follow(GdkDragContext* context, Phase phase);
  void forget();
  void flush_pending_leave();

  GtkWidget* view_;  // cleared by GTK when the view is destroyed
  FileDragTracker tracker_;
  GdkDragContext* context_ = nullptr;  // the drag being followed
  Phase phase_ = Phase::Foreign;
  guint pending_leave_ = 0;
};

}  // namespace pelko::framework::gtk
