// Starting a private sound server and waiting until it takes a connection.
#include "support/pulse_server.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "platform/pulse/connection.hpp"
#include "support/wait_until.hpp"

namespace pelko::testing {

// Starts a PulseAudio server with its socket in a temporary directory and points this process at
// it through PULSE_SERVER. The constructor polls until the socket exists and a connection
// succeeds, or gives up with ready_ false. pactl() inherits the variable, so it has to run while
// the PulseServer lives; a failed run fails the test but still returns the output it got.
std::string pactl(std::vector<std::string> args) {
  args.insert(args.begin(), "pactl");
  std::vector<char*> argv;
  for (auto& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);
  gchar* out = nullptr;
  gint status = 0;
  const bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr,
                                nullptr, &out, nullptr, &status, nullptr);
  EXPECT_TRUE(ran && g_spawn_check_wait_status(status, nullptr)) << args[1];
  std::string text = out != nullptr ? out : "";
  g_free(out);
  return text;
}

PulseServer::PulseServer(const std::vector<std::string>& sinks) {
  const auto socket = dir_.path() / "native";
  // With -n the default startup script is skipped, so the modules loaded at start are the ones
  // named here.
  std::vector<std::string> argv = {
      "/usr/bin/pulseaudio",
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--disallow-exit",
      "--use-pid-file=no",
      "--load=module-native-protocol-unix auth-anonymous=1 socket=" + socket.string()};
  for (const auto& sink : sinks)
    argv.push_back("--load=module-null-sink " + sink);
  process_ = std::make_unique<ChildProcess>(
      argv, std::map<std::string, std::optional<std::string>>{
                {"PULSE_RUNTIME_PATH", dir_.path().string()},
                {"PULSE_SERVER", std::nullopt},
                // The sandbox's own server holds the bus name a server takes;
                // without a display it does not start a bus of its own either.
                {"DBUS_SESSION_BUS_ADDRESS", std::nullopt},
                {"DISPLAY", std::nullopt}});
  // Set before the loop below, whose connection attempts are meant for this server.
  g_setenv("PULSE_SERVER", ("unix:" + socket.string()).c_str(), TRUE);
  const auto deadline = std::chrono::steady_clock::now() + kDeadline;
  while (!(ready_ = std::filesystem::exists(socket) &&
                    platform::pulse::PulseConnection::connect().has_value())) {
    if (std::chrono::steady_clock::now() > deadline || !process_->running()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PulseServer::~PulseServer() {
  // This runs before the members go: process_ is then destroyed ahead of dir_, so the server is
  // killed before its socket directory is removed.
  g_setenv("PULSE_SERVER", "unix:/nonexistent/pulse/native", TRUE);
}

}  // namespace pelko::testing
