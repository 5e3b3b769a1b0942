#include "shell/window_events.hpp"

#include "core/thread.hpp"

namespace pelko::shell {
namespace {

// The exit is asked for from its own short thread so the framework finishes
// the event at hand first.
void start_exit_thread(const framework::AppHandle& app) {
  spawn_detached([app] { app.exit(0); });
}

}  // namespace

void on_main_window_event(const framework::AppHandle& app, framework::Window& window,
                          const framework::WindowEvent& event) {
  if (window.label() != "main") return;
  std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, framework::CloseRequested> ||
                      std::is_same_v<E, framework::Destroyed>) {
          start_exit_thread(app);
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
