#pragma once
// A dispatcher over the program's whole command table, with a fake host that
// has the window `main`, a fake desktop and fresh state for the shell's own
// commands, as commands see them in the program. The store, the queues and
// the media manager are left empty: a test that calls their rows binds its
// own table (see table_with).
#include <memory>
#include <string>

#include "commands/ipc_dispatcher.hpp"
#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "shell/command_table.hpp"

namespace pelko::testing {

inline shell::CommandStates shell_states(std::shared_ptr<platform::x11::Desktop> desktop) {
  auto window = std::make_shared<shell::WindowPlacement>();
  window->desktop = std::move(desktop);
  return shell::CommandStates{
      .window = std::move(window),
      .app_mode = std::make_shared<shell::AppMode>(std::string("island")),
      .hit_regions = std::make_shared<click_through::HitRegions>(),
      .clipboard = std::make_shared<clipboard::ClipboardReads>(),
  };
}

struct ShellFixture {
  ShellFixture() { host->add_window(window); }

  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  framework::AppHandle app{host};
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  shell::CommandStates states = shell_states(desktop);
  commands::IpcDispatcher dispatcher{shell::command_table(states)};
};

}  // namespace pelko::testing
