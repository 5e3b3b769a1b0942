// Noticing screen changes through RandR and the work area property.
#include "framework/gtk/screen_watch.hpp"

#include <gdk/gdkx.h>

#include <algorithm>
#include <string>

#include "framework/entry_guard.hpp"
#include "framework/gtk/root_events.hpp"

namespace pelko::framework::gtk {
namespace {

// Long enough for the window manager to publish the work area that follows
// a RandR change.
constexpr guint kSettleMs = 150;
// Work areas of this many desktops are watched (_GTK_WORKAREAS_D0, D1, ...).
constexpr int kWatchedDesktops = 16;

// The root properties that carry the work area, interned in one round trip.
std::vector<Atom> work_area_atoms(Display* display) {
  std::vector<std::string> names = {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP"};
  for (int desktop = 0; desktop < kWatchedDesktops; ++desktop)
    names.push_back("_GTK_WORKAREAS_D" + std::to_string(desktop));
  std::vector<char*> pointers;
  for (auto& name : names)
    pointers.push_back(name.data());
  std::vector<Atom> atoms(names.size(), None);
  XInternAtoms(display, pointers.data(), static_cast<int>(pointers.size()), False, atoms.data());
  return atoms;
}

}  // namespace

ScreenWatch::ScreenWatch(GdkScreen* screen, std::function<void()> changed)
    : screen_(screen),
      root_(gdk_screen_get_root_window(screen)),
      changed_(std::move(changed)),
      work_area_atoms_(work_area_atoms(GDK_SCREEN_XDISPLAY(screen))) {
  g_signal_connect(screen_, "monitors-changed", G_CALLBACK(&ScreenWatch::on_monitors_changed),
                   this);
  g_signal_connect(screen_, "size-changed", G_CALLBACK(&ScreenWatch::on_monitors_changed), this);
  hear_root_events(screen_, PropertyChangeMask);
  gdk_window_add_filter(root_, &ScreenWatch::on_root_event, this);
}

ScreenWatch::~ScreenWatch() {
  if (settle_source_ != 0) g_source_remove(settle_source_);
  gdk_window_remove_filter(root_, &ScreenWatch::on_root_event, this);
  g_signal_handlers_disconnect_by_data(screen_, this);
}

void ScreenWatch::on_monitors_changed(GdkScreen*, gpointer self) {
  static_cast<ScreenWatch*>(self)->changed_soon();
}

GdkFilterReturn ScreenWatch::on_root_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<ScreenWatch*>(data);
  const auto* event = static_cast<const XEvent*>(xevent);
  if (event->type == PropertyNotify &&
      std::ranges::find(self->work_area_atoms_, event->xproperty.atom) !=
          self->work_area_atoms_.end()) {
    self->changed_soon();
  }
  return GDK_FILTER_CONTINUE;
}

// Each change starts the wait again: the call comes once the changes stop.
void ScreenWatch::changed_soon() {
  if (settle_source_ != 0) g_source_remove(settle_source_);
  settle_source_ = g_timeout_add(kSettleMs, &ScreenWatch::on_settled, this);
}

gboolean ScreenWatch::on_settled(gpointer data) {
  auto* self = static_cast<ScreenWatch*>(data);
  self->settle_source_ = 0;
  guard_entry([self] { self->changed_(); });
  return G_SOURCE_REMOVE;
}

}  // namespace pelko::framework::gtk
