// The application's run over GTK: windows, set-up, the event loop, and the
// exit's end, in which everything the program and the host hold goes.
#include <gtk/gtk.h>

#include "framework/app.hpp"
#include "framework/exit_deadline.hpp"
#include "framework/gtk/gtk_host.hpp"
#include "framework/gtk/rendering_choice.hpp"
#include "platform/x11/display.hpp"

namespace pelko::framework {

AppBuilder& AppBuilder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::automation(bool enabled) {
  automation_ = enabled;
  return *this;
}

Expected<int> AppBuilder::run(AppContext context) {
  // The overlay relies on X11 facilities (input shapes, RandR, EWMH).
  gdk_set_allowed_backends("x11");
  // Ahead of the choice: a look at the GL that hangs ends with the exit's limit.
  ExitDeadline deadline;
  gtk::RenderingChoice rendering;
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("failed to initialize GTK: cannot open display '") +
                (display == nullptr ? "" : display) + "'");
  }
  // Opening the display put the toolkit's X handlers in front: a lost server
  // would end the process without a report.
  platform::x11::install_error_handlers();
  auto host =
      std::make_shared<gtk::GtkHost>(std::move(context), automation_, deadline, rendering.path());
  AppHandle app(host);
  host->create_windows(app);
  host->watch_screen(app);
  std::unique_ptr<RunningApp> running;
  if (setup_) {
    auto built = setup_(app);
    if (!built) return fail(built.error());
    running = std::move(*built);
  }
  host->serve(running.get());
  gtk_main();
  // Every thread of the program has ended: what is left goes, in order.
  host->serve(nullptr);
  running.reset();
  host->shut_down();
  return host->exit_code();
}

}  // namespace pelko::framework
