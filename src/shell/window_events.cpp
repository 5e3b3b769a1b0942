#include "shell/window_events.hpp"

namespace pelko::shell {

void on_main_window_event(const framework::AppHandle& app, framework::Window& window,
                          const framework::WindowEvent& event) {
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
        }
      },
      event);
}

}  // namespace pelko::shell
