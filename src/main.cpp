// Process entry: end other running copies (only when started without
// arguments), record panics in the start-up log, then run the application.
#include <sys/stat.h>

#include "core/panic.hpp"
#include "shell/run.hpp"
#include "shell/single_copy.hpp"
#include "startup_log/startup_log.hpp"

int main(int argc, char** argv) {
  // Everything this process and its web view create holds the user's own
  // data (store, web storage, caches, logs): private whatever umask we were
  // given, before any library has made a file.
  ::umask(077);
  pelko::mark_main_thread();
  pelko::shell::end_other_copies(argc);
  pelko::startup_log::install_startup_log_panic_hook();
  return pelko::shell::run(argc, argv);
}
