// The window `main`'s events: closing, file drags, screen changes and reloads.
#include "shell/window_events.hpp"

#include "startup_log/startup_log.hpp"

namespace pelko::shell {

void on_main_window_event(const framework::AppHandle& app, framework::Window& window,
                          const framework::WindowEvent& event, const MonitorChoice& monitor) {
  if (window.label() != "main") return;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, framework::CloseRequested> ||
                      std::is_same_v<E, framework::Destroyed>) {
          // The framework's exit is queued behind the event at hand, so the
          // close finishes first; no thread of our own is needed for that.
          app.exit(0);
        } else if constexpr (std::is_same_v<E, framework::DragEntered>) {
          (void)app.emit("notch-drag-enter", e.paths);
        } else if constexpr (std::is_same_v<E, framework::FilesDropped>) {
          (void)app.emit("notch-files-dropped", e.paths);
        } else if constexpr (std::is_same_v<E, framework::DragLeft>) {
          (void)app.emit("notch-drag-leave", nullptr);
        } else if constexpr (std::is_same_v<E, framework::ScreenChanged>) {
          follow_screen_change(app, window, monitor);
        } else if constexpr (std::is_same_v<E, framework::PageReloaded>) {
          // The log is a file: written off the main thread.
          app.runtime().spawn([line = "page loaded again: its web process " + e.reason] {
            startup_log::log_step(line);
          });
        }
      },
      event);
}

}  // namespace pelko::shell
