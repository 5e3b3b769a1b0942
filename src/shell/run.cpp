// The program's run: the page's context built on a thread with a large
// stack, SIGTERM handled as a close, and the application until it exits.
#include "shell/run.hpp"

#include <glib-unix.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string_view>

#include "core/panic.hpp"
#include "core/thread.hpp"
#include "framework/app.hpp"
#include "shell/app_context.hpp"
#include "shell/program.hpp"
#include "startup_log/startup_log.hpp"

namespace pelko::shell {
namespace {

constexpr std::size_t kContextThreadStack = 8 * 1024 * 1024;

bool has_argument(int argc, char** argv, std::string_view wanted) {
  for (int i = 1; i < argc; ++i) {
    if (argv[i] == wanted) return true;
  }
  return false;
}

// The application once set-up has it; empty before.
using AppSlot = std::shared_ptr<std::optional<framework::AppHandle>>;

// SIGTERM (a newer copy starting, the session ending) closes the program as
// closing its window does, so the page's storage is written out. The source
// is in place before the window exists; it is served by the event loop, which
// runs only after set-up has filled in the application. Answers the source,
// which holds the application until it is removed.
guint close_on_sigterm(AppSlot app) {
  return g_unix_signal_add_full(
      G_PRIORITY_DEFAULT, SIGTERM,
      +[](gpointer data) -> gboolean {
        try {
          const auto& app = **static_cast<AppSlot*>(data);
          if (app) app->exit(0);
        } catch (...) {
          // Nothing to report to: the signal is dropped.
        }
        return G_SOURCE_CONTINUE;
      },
      new AppSlot(std::move(app)), +[](gpointer data) { delete static_cast<AppSlot*>(data); });
}

}  // namespace

int run(int argc, char** argv) {
  auto running_app = std::make_shared<std::optional<framework::AppHandle>>();
  const guint sigterm_source = close_on_sigterm(running_app);

  framework::AppBuilder builder;
  builder
      .setup([running_app](const framework::AppHandle& app)
                 -> Expected<std::unique_ptr<framework::RunningApp>> {
        *running_app = app;
        return Program::start(app, platform::x11::make_x11_desktop());
      })
      .automation(has_argument(argc, argv, "--automation"));

  std::optional<framework::AppContext> context;
  const bool built = run_on_thread_and_join(
      [&context] { context.emplace(build_app_context()); }, kContextThreadStack,
      "failed to spawn the context thread with an 8 MiB stack");
  if (!built) {
    std::fputs("the generated application context failed during creation\n", stderr);
    _exit(101);
  }

  auto result = builder.run(std::move(*context));
  if (!result) {
    startup_log::write_startup_log("RUN ERROR: " + result.error() + "\n",
                                   startup_log::LogWrite::Replace);
    panic("error while running pelko application: " + result.error());
  }
  g_source_remove(sigterm_source);
  running_app->reset();
  std::fflush(nullptr);
  return *result;
}

}  // namespace pelko::shell
