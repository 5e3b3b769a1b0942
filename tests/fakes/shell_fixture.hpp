#pragma once
// A dispatcher over a fake host with the window `main`, a fake desktop and
// registered shared state, as commands see them in the program.
#include <memory>
#include <string>

#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "shell/ipc_dispatcher.hpp"

namespace pelko::testing {

struct ShellFixture {
  ShellFixture() {
    host->add_window(window);
    app.manage(state);
  }

  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  framework::AppHandle app{host, std::make_shared<framework::ManagedState>()};
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  std::shared_ptr<FakeDesktop> desktop = std::make_shared<FakeDesktop>();
  std::shared_ptr<shell::AppState> state = std::make_shared<shell::AppState>(
      shell::AppState{std::make_shared<PoisonMutex<shell::HitRegionMap>>(),
                      std::make_shared<PoisonMutex<std::string>>(std::string("island"))});
  shell::IpcDispatcher dispatcher{shell::ShellServices{desktop}};
};

}  // namespace pelko::testing
