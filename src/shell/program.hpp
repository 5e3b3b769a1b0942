#pragma once
// The running program, built once the window `main` exists: every area's
// state and background service, the command table and the tray. It owns
// every thread the program starts and stops them all when the program ends.
#include <filesystem>
#include <memory>
#include <vector>

#include "commands/ipc_dispatcher.hpp"
#include "core/thread.hpp"
#include "core/worker.hpp"
#include "framework/app.hpp"
#include "platform/x11/desktop.hpp"
#include "shell/command_table.hpp"

namespace pelko::shell {

class Program final : public framework::RunningApp {
 public:
  // Main thread, once: data directory, store, managers, background services,
  // tray, window placement, click-through.
  static std::unique_ptr<Program> start(const framework::AppHandle& app,
                                        std::shared_ptr<platform::x11::Desktop> desktop);
  ~Program() override;  // stops what still runs and waits for it

  bool serve_call(const framework::AppHandle& app, framework::Invocation& invocation) override;
  void on_window_event(const framework::AppHandle& app, framework::Window& window,
                       const framework::WindowEvent& event) override;
  void stop(std::function<void()> stopped) override;

 private:
  Program(CommandStates states, std::shared_ptr<Worker> worker);
  void request_stop();
  void join();

  std::shared_ptr<Worker> worker_;
  CommandStates states_;
  commands::IpcDispatcher dispatcher_;
  std::vector<ServiceThread> background_;
  ServiceThread stopper_;  // joins the rest at exit, off the main thread
};

// Opens the store at path; a store that cannot be opened ends start-up.
std::shared_ptr<storage::StorageManager> open_store_or_panic(const std::filesystem::path& path);

// Puts the window over the primary monitor, on top and click-through, and
// shows it; with no primary monitor it is only shown.
void place_main_window(framework::Window& window);

}  // namespace pelko::shell
