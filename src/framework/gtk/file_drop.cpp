// Catching file drags on the web view before the page sees them.
#include "framework/gtk/file_drop.hpp"

#include <string>

#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

GdkAtom uri_list_target() {
  return gdk_atom_intern_static_string("text/uri-list");
}

bool offers_uri_list(GdkDragContext* context) {
  for (GList* target = gdk_drag_context_list_targets(context); target != nullptr;
       target = target->next) {
    if (GDK_POINTER_TO_ATOM(target->data) == uri_list_target()) return true;
  }
  return false;
}

// The files are only referred to, never moved away from their folder.
GdkDragAction chosen_action(GdkDragContext* context) {
  if (gdk_drag_context_get_actions(context) & GDK_ACTION_COPY) return GDK_ACTION_COPY;
  return gdk_drag_context_get_suggested_action(context);
}

}  // namespace

// Our handlers run before the web view's own (its class handlers run last):
// a handled motion or drop stops there, and for the other signals the
// emission is stopped so the page never sees a drag that was ours.
FileDropTarget::FileDropTarget(GtkWidget* view, FileDragTracker::Sink sink)
    : view_(view), tracker_(std::move(sink)) {
  g_object_add_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  g_signal_connect(view_, "drag-motion", G_CALLBACK(guarded<&FileDropTarget::on_motion>), this);
  g_signal_connect(view_, "drag-drop", G_CALLBACK(guarded<&FileDropTarget::on_drop>), this);
  g_signal_connect(view_, "drag-data-received", G_CALLBACK(guarded<&FileDropTarget::on_data>),
                   this);
  g_signal_connect(view_, "drag-leave", G_CALLBACK(guarded<&FileDropTarget::on_leave>), this);
}

FileDropTarget::~FileDropTarget() {
  if (pending_leave_ != 0) g_source_remove(pending_leave_);
  forget();
  if (view_ != nullptr) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_object_remove_weak_pointer(G_OBJECT(view_), reinterpret_cast<gpointer*>(&view_));
  }
}

void FileDropTarget::follow(GdkDragContext* context, Phase phase) {
  if (context_ != context) {
    forget();
    context_ = GDK_DRAG_CONTEXT(g_object_ref(context));
  }
  phase_ = phase;
}

void FileDropTarget::forget() {
  if (context_ != nullptr) g_object_unref(context_);
  context_ = nullptr;
  phase_ = Phase::Foreign;
}

void FileDropTarget::flush_pending_leave() {
  if (pending_leave_ == 0) return;
  g_source_remove(pending_leave_);
  pending_leave_ = 0;
  tracker_.leave();
  forget();
}

gboolean FileDropTarget::on_motion(GtkWidget* widget, GdkDragContext* context, gint, gint,
                                   guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_) {
    // A new drag: the previous one has left for good.
    self->flush_pending_leave();
    if (!offers_uri_list(context)) {
      self->follow(context, Phase::Foreign);
      return FALSE;
    }
    self->follow(context, Phase::Fetching);
    gtk_drag_get_data(widget, context, uri_list_target(), time);
  } else if (self->pending_leave_ != 0) {
    // Back in before the leave was reported: the same drag goes on.
    g_source_remove(self->pending_leave_);
    self->pending_leave_ = 0;
  }
  switch (self->phase_) {
    case Phase::Foreign:
      return FALSE;
    case Phase::Files:
      gdk_drag_status(context, chosen_action(context), time);
      return TRUE;
    default:
      // Not accepted until the paths are known.
      gdk_drag_status(context, GdkDragAction(0), time);
      return TRUE;
  }
}

gboolean FileDropTarget::on_drop(GtkWidget* widget, GdkDragContext* context, gint, gint, guint time,
                                 gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_ || self->phase_ == Phase::Foreign) return FALSE;
  // GTK reports a leave just before every drop: that one was no real leave.
  if (self->pending_leave_ != 0) {
    g_source_remove(self->pending_leave_);
    self->pending_leave_ = 0;
  }
  const bool asked = self->phase_ == Phase::Fetching;  // the answer on its way serves
  self->phase_ = Phase::Dropping;
  if (!asked) gtk_drag_get_data(widget, context, uri_list_target(), time);
  return TRUE;
}

void FileDropTarget::on_data(GtkWidget* widget, GdkDragContext* context, gint, gint,
                             GtkSelectionData* data, guint, guint time, gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_ ||
      (self->phase_ != Phase::Fetching && self->phase_ != Phase::Dropping)) {
    return;  // the page asked for this one
  }
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  std::vector<std::string> paths;
  const guchar* bytes = gtk_selection_data_get_data(data);
  const gint length = gtk_selection_data_get_length(data);
  if (bytes != nullptr && length > 0) {
    paths = paths_from_uri_list(
        std::string_view(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length)));
  }
  if (self->phase_ == Phase::Dropping) {
    const bool accepted = !paths.empty();
    self->tracker_.drop(std::move(paths));
    gtk_drag_finish(context, accepted, FALSE, time);
    self->forget();
    return;
  }
  if (self->tracker_.enter(std::move(paths))) {
    self->phase_ = Phase::Files;
    gdk_drag_status(context, chosen_action(context), time);
  } else {
    // No files: the rest of this drag belongs to the page.
    self->phase_ = Phase::Foreign;
    gdk_drag_status(context, GdkDragAction(0), time);
  }
}

void FileDropTarget::on_leave(GtkWidget* widget, GdkDragContext* context, guint,
                              gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  if (context != self->context_) return;
  if (self->phase_ == Phase::Foreign) return self->forget();
  g_signal_stop_emission_by_name(widget, "drag-leave");
  // Decided later: a drop may follow at once.
  if (self->pending_leave_ == 0)
    self->pending_leave_ = g_idle_add(guarded<&FileDropTarget::finish_leave>, self);
}

gboolean FileDropTarget::finish_leave(gpointer self_ptr) {
  auto* self = static_cast<FileDropTarget*>(self_ptr);
  self->pending_leave_ = 0;
  self->tracker_.leave();
  self->forget();
  return G_SOURCE_REMOVE;
}

}  // namespace pelko::framework::gtk
