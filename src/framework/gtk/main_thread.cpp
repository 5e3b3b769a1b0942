// Handing work from other threads to the GTK main thread.
#include "framework/gtk/main_thread.hpp"

#include <glib.h>

#include "core/panic.hpp"
#include "framework/entry_guard.hpp"

namespace pelko::framework::gtk {
namespace {

// Moves a callable to the heap, where a one-shot source on GLib's default main context runs it and
// then frees it.
gboolean run_posted(gpointer data) noexcept {
  guard_entry(*static_cast<std::function<void()>*>(data));
  return G_SOURCE_REMOVE;
}

void destroy_posted(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}

}  // namespace

bool is_main_thread() {
  return on_main_thread();
}

void post_to_main(std::function<void()> work) {
  // G_PRIORITY_DEFAULT puts the work ahead of GTK's redraws and ordinary idles; destroy_posted
  // frees the callable even if the source is removed before it runs.
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new std::function<void()>(std::move(work)),
                  destroy_posted);
}

}  // namespace pelko::framework::gtk
