// The system, file and forwarding commands as the page calls them.
#include <gtest/gtest.h>

#include <fstream>

#include "fakes/dispatch.hpp"
#include "fakes/fake_desktop.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/shell_fixture.hpp"
#include "shell/system_commands.hpp"
#include "support/child_process.hpp"

namespace pelko::shell {
namespace {

// Sends commands to the program by name and JSON text, through a dispatcher built on the real
// command table, and checks the reply, the stored mode and the events the fake host recorded. The
// table is built from the same states the tests read, so a mode set by a command can be seen here,
// and a lock poisoned here fails the command. Members are initialised in the order they are
// declared: host has to come before app, and states before dispatcher.
class SystemCommands : public ::testing::Test {
 protected:
  testing::CallResult call(const std::string& name, const std::string& args = "{}") {
    return testing::dispatch(dispatcher, app, name, args);
  }
  // What lock() returns is a temporary that lives until the text has been copied into the return
  // value, so the mode is read while the lock is held.
  std::string mode() { return **states.app_mode->lock(); }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  CommandStates states = testing::shell_states(std::make_shared<testing::FakeDesktop>());
  commands::IpcDispatcher dispatcher{command_table(states)};
};

TEST_F(SystemCommands, SetAppModeStoresAnyTextAndAlwaysAnnouncesIt) {
  // The repeated "free" changes nothing but must still be announced, so four calls give four
  // events, with the repeat at index 1 and the empty text at index 2.
  for (const char* wanted : {"free", "free", "", "not-a-mode"}) {
    auto result = call("set_app_mode", Json{{"mode", wanted}}.dump());
    ASSERT_TRUE(result.ok) << result.body;
    EXPECT_EQ(result.body, "null");
    EXPECT_EQ(mode(), wanted);
  }
  auto events = host->events_named("mode-changed");
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1].payload, "free");
  EXPECT_EQ(events[2].payload, "");
}

TEST_F(SystemCommands, SetAppModeRejectedChangesAndAnnouncesNothing) {
  auto missing = call("set_app_mode", R"({"Mode": "free"})");
  EXPECT_EQ(missing.body, "command `set_app_mode` missing required key `mode`");

  // A holder that failed inside poisons the lock.
  try {
    // The guard has to be alive when the exception leaves the block: its destruction during
    // unwinding is what poisons the lock.
    auto guard = states.app_mode->lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  auto poisoned = call("set_app_mode", R"({"mode": "free"})");
  EXPECT_FALSE(poisoned.ok);
  EXPECT_EQ(poisoned.body, "poisoned lock: another task failed inside");
  EXPECT_TRUE(host->events().empty());
}

TEST_F(SystemCommands, EmitBusEventPassesTheTextOnAsAString) {
  auto result = call("emit_bus_event", R"({"event": "pet-say", "payload": "{\"a\": 1}"})");
  ASSERT_TRUE(result.ok) << result.body;
  auto events = host->events_named("pet-say");
  ASSERT_EQ(events.size(), 1u);
  // The payload reads like JSON, so the type is checked too: a parsed object would mean the text
  // had been interpreted on the way.
  EXPECT_TRUE(events[0].payload.is_string());
  EXPECT_EQ(events[0].payload, "{\"a\": 1}");

  EXPECT_EQ(call("emit_bus_event", R"({"event": "x", "payload": {"a": 1}})").body,
            "invalid args `payload` for command `emit_bus_event`: invalid type: map, expected a "
            "string");
  auto bad_name = call("emit_bus_event", R"({"event": "pet say", "payload": ""})");
  EXPECT_FALSE(bad_name.ok);
  EXPECT_EQ(bad_name.body,
            "invalid event name `pet say`: only letters, digits, '-', '/', ':' and '_' are "
            "allowed");
  // The name "x" is valid, so the call gets as far as the host, and the host's own error text
  // becomes the reply.
  host->fail_emission("the page is gone");
  EXPECT_EQ(call("emit_bus_event", R"({"event": "x", "payload": ""})").body, "the page is gone");
}

TEST_F(SystemCommands, FixedAnswers) {
  EXPECT_EQ(call("purge_memory").body, "true");
  EXPECT_EQ(call("is_store_package").body, "false");
  const Json power = call("get_power_status").json();
  EXPECT_EQ(power.size(), 3u);
  // Being unsigned already rules out values below 0, so only the upper bound is left to check.
  EXPECT_TRUE(power["battery_percent"].is_number_unsigned());
  EXPECT_LE(power["battery_percent"].get<int>(), 100);
}

TEST_F(SystemCommands, ShelfPathsAreTrimmedAndMustExist) {
  testing::TempDir dir;
  const auto gone = dir.path() / "gone.txt";
  // Creating and then removing the file leaves a path whose folder exists but which itself does
  // not.
  std::ofstream(gone) << "x";
  std::filesystem::remove(gone);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "Empty path"},
      {"   \t\n ", "Empty path"},
      {"\u3000\u00a0", "Empty path"},
      {gone.string(), "File no longer exists"},
      {"  " + gone.string() + "  ", "File no longer exists"},
      {"file://" + dir.path().string(), "File no longer exists"},
  };
  for (const char* command : {"open_shelf_file", "reveal_shelf_file"}) {
    for (const auto& [path, text] : cases) {
      auto result = call(command, Json{{"path", path}}.dump());
      EXPECT_FALSE(result.ok) << command << " " << path;
      EXPECT_EQ(result.body, text) << command << " " << path;
    }
  }
}

}  // namespace
}  // namespace pelko::shell
