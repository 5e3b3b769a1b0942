// The commands about the program itself.
#include "shell/system_commands.hpp"

#include <malloc.h>

namespace pelko::shell {

Expected<void> set_app_mode(const framework::AppHandle& app, AppMode& app_mode,
                            const std::string& mode) {
  {
    auto stored = app_mode.lock();
    if (!stored) return fail(stored.error());
    **stored = mode;
  }
  // Emitted after the lock is released: no lock is held while the page runs.
  (void)app.emit("mode-changed", mode);
  return {};
}

Expected<void> emit_bus_event(const framework::AppHandle& app, const std::string& event,
                              const std::string& payload) {
  return app.emit(event, payload);
}

void purge_memory() {
  malloc_trim(0);
}

}  // namespace pelko::shell
