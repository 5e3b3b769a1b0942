// Bringing an application's window to the front, or starting the application.
#include "window_walker/focus_app_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <glib.h>
#include <poll.h>

#include <chrono>

#include "core/text.hpp"
#include "platform/procfs/processes.hpp"
#include "platform/x11/display.hpp"
#include "platform/x11/ewmh.hpp"
#include "window_walker/focus_match.hpp"

namespace pelko::window_walker {
namespace {

// How long the window manager has to activate the window before it is asked
// to flag it for attention instead.
constexpr std::chrono::milliseconds kActivationWait{1000};
// The request comes from a pager or a task bar: the user asked for it.
constexpr long kSourceIndicationUser = 2;
constexpr long kStateAdd = 1;

void send_to_window_manager(Display* display, ::Window window, Atom message,
                            std::initializer_list<long> data) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = message;
  event.xclient.format = 32;
  int i = 0;
  for (const long value : data)
    event.xclient.data.l[i++] = value;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

void activate(Display* display, ::Window window) {
  const auto& atoms = platform::x11::ewmh_atoms(display);
  const ::Window current = platform::x11::active_window(display).value_or(None);
  send_to_window_manager(display, window, atoms.active_window,
                         {kSourceIndicationUser, CurrentTime, static_cast<long>(current)});
}

// Drops whatever events the connection holds.
void drop_events(Display* display) {
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
  }
}

// Waits up to kActivationWait for the window to become the active one; else
// asks for attention. Over the calling thread's connection, which it leaves
// listening to nothing.
void ask_attention_unless_activated(::Window window) {
  Display* display = platform::x11::thread_display();
  if (display == nullptr) return;
  const ::Window root = DefaultRootWindow(display);
  XSelectInput(display, root, PropertyChangeMask);
  const auto& atoms = platform::x11::ewmh_atoms(display);
  const auto deadline = std::chrono::steady_clock::now() + kActivationWait;
  while (platform::x11::active_window(display) != window) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      send_to_window_manager(
          display, window, atoms.net_wm_state,
          {kStateAdd, static_cast<long>(atoms.state_demands_attention), 0, kSourceIndicationUser});
      break;
    }
    // Any property change of the root wakes the check; the rest is dropped.
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    if (XPending(display) == 0) ::poll(&connection, 1, static_cast<int>(left.count()));
    drop_events(display);
  }
  // The connection stays with the worker's thread: it must not go on
  // collecting the root's changes.
  XSelectInput(display, root, NoEventMask);
  XSync(display, False);
  drop_events(display);
}

std::optional<::Window> find_window(Display* display, const FocusTarget& target) {
  const auto pids = platform::x11::ClientPids::query(display);
  for (const ::Window window : platform::x11::managed_windows_top_first(display)) {
    const std::string title_key = to_lower_full(platform::x11::window_title(display, window));
    const std::string process_key =
        focus_process_key(platform::procfs::process_name(pids.pid_of(display, window)));
    if (focus_matches(target, process_key, title_key)) return window;
  }
  return std::nullopt;
}

}  // namespace

std::string couldnt_open_text(std::string_view app_name) {
  return "Couldn't open " + std::string(app_name);
}

bool launch_program(const std::filesystem::path& program) {
  gchar* argv[] = {const_cast<gchar*>(program.c_str()), nullptr};
  GError* error = nullptr;
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib reaps the child itself.
  const bool started =
      g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
  if (error != nullptr) g_error_free(error);
  return started;
}

Expected<void> focus_app_window(std::string_view app_name, const FindAppExecutable& find,
                                const RunLater& later) {
  if (Display* display = platform::x11::thread_display()) {
    if (const auto window = find_window(display, focus_target(app_name))) {
      activate(display, *window);
      // On the shared worker, so neither the main loop nor the X server's
      // lane waits for the window manager.
      later(std::chrono::milliseconds::zero(),
            [window = *window] { ask_attention_unless_activated(window); });
      return {};
    }
  }
  if (const auto program = find("", app_name); program && launch_program(*program)) return {};
  return fail(couldnt_open_text(app_name));
}

}  // namespace pelko::window_walker
