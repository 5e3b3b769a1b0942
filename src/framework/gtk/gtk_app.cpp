#include <gtk/gtk.h>

#include "framework/app.hpp"
#include "framework/gtk/gtk_host.hpp"
#include "platform/x11/display.hpp"

namespace pelko::framework {

AppBuilder& AppBuilder::invoke_handler(CommandHandler handler) {
  hooks_.on_command = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::setup(SetupHook hook) {
  hooks_.setup = std::move(hook);
  return *this;
}

AppBuilder& AppBuilder::on_window_event(WindowEventHandler handler) {
  hooks_.on_window_event = std::move(handler);
  return *this;
}

AppBuilder& AppBuilder::automation(bool enabled) {
  automation_ = enabled;
  return *this;
}

Expected<void> AppBuilder::run(AppContext context) {
  // The overlay relies on X11 facilities (input shapes, RandR, EWMH).
  gdk_set_allowed_backends("x11");
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = g_getenv("DISPLAY");
    return fail(std::string("failed to initialize GTK: cannot open display '") +
                (display == nullptr ? "" : display) + "'");
  }
  // Opening the display put the toolkit's X handlers in front: a lost server
  // would end the process without a report.
  platform::x11::install_error_handlers();
  auto host = std::make_shared<gtk::GtkHost>(std::move(context), hooks_, automation_);
  AppHandle app(host, std::make_shared<ManagedState>());
  host->create_windows(app);
  host->watch_screen(app);
  if (hooks_.setup) {
    if (auto done = hooks_.setup(app); !done) return fail(done.error());
  }
  gtk_main();
  return {};
}

}  // namespace pelko::framework
