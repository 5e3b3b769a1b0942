#include "shell/ipc_dispatcher.hpp"

#include <gtest/gtest.h>

#include <future>
#include <set>
#include <thread>

#include "fakes/dispatch.hpp"
#include "fakes/shell_fixture.hpp"
#include "support/child_process.hpp"
#include "system_events/typing_pulse.hpp"
#include "window_walker/ignore_list.hpp"

namespace pelko::shell {
namespace {

using testing::dispatch;

class DispatcherTest : public ::testing::Test, protected testing::ShellFixture {
 protected:
  testing::CallResult call(const std::string& name, const std::string& args = "{}") {
    return dispatch(dispatcher, app, name, args);
  }
};

TEST_F(DispatcherTest, OnlyExactNamesAreKnown) {
  for (const char* name : {"Get_work_area", " get_work_area", "get_work_areaX", "get_work_are",
                           "capture_context", "set_privacy_blocklist", "open_region_capture", ""}) {
    auto result = call(name);
    EXPECT_FALSE(result.handled) << name;  // the framework then rejects it as not found
  }
  EXPECT_TRUE(call("focus_main_window").handled);
}

TEST_F(DispatcherTest, ArgumentsAreDecodedWithTextsNamingCommandAndKey) {
  window->monitors = {{"a", {0, 0}, {100, 100}, 1.0}};
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"move_to_monitor", "{}", "command `move_to_monitor` missing required key `monitorIndex`"},
      {"move_to_monitor", R"({"monitorIndex": -1})",
       "invalid args `monitorIndex` for command `move_to_monitor`: invalid value: integer `-1`, "
       "expected u64"},
      {"move_to_monitor", R"({"monitorIndex": 1})", "Invalid monitor index"},
      {"move_to_monitor", R"({"monitorIndex": "0"})",
       "invalid args `monitorIndex` for command `move_to_monitor`: invalid type: string \"0\", "
       "expected u64"},
      {"set_hit_regions", R"({"windowLabel": "main"})",
       "command `set_hit_regions` missing required key `regions`"},
      {"set_hit_regions", R"({"windowLabel": "main", "regions": [[1,2,3]]})",
       "invalid args `regions` for command `set_hit_regions`: invalid length 3, expected struct "
       "HitRect with 4 elements"},
      {"set_typing_pulse_enabled", R"({"enabled": 1})",
       "invalid args `enabled` for command `set_typing_pulse_enabled`: invalid type: integer `1`, "
       "expected a boolean"},
      {"set_window_ignore_list", R"({"list": "chrome"})",
       "invalid args `list` for command `set_window_ignore_list`: invalid type: string "
       "\"chrome\", expected a sequence"},
      {"focus_app_window", R"({"app_name": "Slack"})",
       "command `focus_app_window` missing required key `appName`"},
  };
  for (const auto& [name, args, text] : cases) {
    auto result = call(name, args);
    EXPECT_TRUE(result.handled && result.answered);
    EXPECT_FALSE(result.ok) << name << " " << args;
    EXPECT_EQ(result.body, text);
  }
  EXPECT_TRUE(window->calls().empty()) << "a rejected call changes nothing";
}

TEST_F(DispatcherTest, ExtraKeysAndAStateKeyFromThePageAreIgnored) {
  auto result = call("set_hit_regions",
                     R"({"state": 1, "app": null, "windowLabel": "main", "extra": [],
                         "regions": [{"x": 1, "y": 2, "width": 3, "height": 4}]})");
  ASSERT_TRUE(result.ok) << result.body;
  EXPECT_EQ(result.body, "null");
  EXPECT_EQ((**state->hit_regions->lock())["main"].size(), 1u);

  EXPECT_TRUE(call("set_typing_pulse_enabled", R"({"enabled": false, "x": 1})").ok);
  EXPECT_FALSE(system_events::TYPING_PULSE_ENABLED.load());
  EXPECT_TRUE(call("set_typing_pulse_enabled", R"({"enabled": true})").ok);
  EXPECT_TRUE(system_events::TYPING_PULSE_ENABLED.load());
}

TEST_F(DispatcherTest, IgnoreListIsStoredNormalised) {
  auto result = call("set_window_ignore_list", R"({"list": [" Code.EXE ", "", "   "]})");
  ASSERT_TRUE(result.ok) << result.body;
  EXPECT_EQ(result.body, "null");
  EXPECT_EQ(window_walker::window_ignore_list(), std::vector<std::string>{"code.exe"});
  EXPECT_TRUE(call("set_window_ignore_list", R"({"list": []})").ok);
}

TEST_F(DispatcherTest, StateBeforeItIsRegisteredIsRefused) {
  framework::AppHandle bare{host, std::make_shared<framework::ManagedState>()};
  auto result =
      dispatch(dispatcher, bare, "set_hit_regions", R"({"windowLabel": "main", "regions": []})");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.body, "state not managed for command `set_hit_regions`");
}

TEST_F(DispatcherTest, StoreAndQueueRowsReachTheirServices) {
  testing::TempDir dir;
  state->storage = *storage::StorageManager::open(dir.path() / "pelko.db");
  state->notifications = std::make_shared<notifications::NotificationManager>();

  auto rejected = call("db_create_reminder", R"({"text": "tea", "dueAt": 1.5})");
  EXPECT_EQ(rejected.body,
            "invalid args `dueAt` for command `db_create_reminder`: invalid type: floating point "
            "`1.5`, expected i64");
  auto created = call("db_create_reminder", R"({"text": "tea", "dueAt": 0})");
  ASSERT_TRUE(created.ok) << created.body;
  EXPECT_EQ(created.json()["due_time"], 0);
  EXPECT_EQ(call("db_list_reminders").json().size(), 1u);
  EXPECT_EQ(call("db_delete_reminder", R"({"id": 1.0})").ok, false);
  EXPECT_EQ(
      call("db_delete_reminder", created.json()["id"].dump().insert(0, "{\"id\":") + "}").body,
      "null");
  EXPECT_EQ(call("db_list_reminders").body, "[]");

  EXPECT_EQ(call("pop_notification").body, "null");
  auto pushed = call("push_notification",
                     R"({"notif": {"id": "n1", "title": "T", "text": "x", "priority": "urgent",
                                   "timestamp": 5}})");
  ASSERT_TRUE(pushed.ok) << pushed.body;
  EXPECT_EQ(host->events_named("notification-received").size(), 1u);
  EXPECT_EQ(call("pop_notification").json()["id"], "n1");
}

TEST(CommandTable, EveryAreasRowsOnceEachOnTheMainThreadButTheMediaControls) {
  const std::set<std::string_view> tasks = {"media_toggle_play_pause", "media_next",
                                            "media_previous"};
  std::multiset<std::string_view> names;
  for (const auto& row : command_table()) {
    names.insert(row.name);
    EXPECT_EQ(row.runs_on, tasks.contains(row.name) ? RunsOn::Task : RunsOn::MainThread)
        << row.name;
  }
  const std::multiset<std::string_view> expected = {
      "get_work_area",
      "get_available_monitors",
      "move_to_monitor",
      "get_cursor_pos",
      "focus_main_window",
      "set_hit_regions",
      "tools_read_clipboard",
      "set_app_mode",
      "emit_bus_event",
      "purge_memory",
      "get_autostart",
      "set_autostart",
      "is_store_package",
      "get_power_status",
      "open_shelf_file",
      "reveal_shelf_file",
      "set_typing_pulse_enabled",
      "push_notification",
      "pop_notification",
      "db_list_reminders",
      "db_create_reminder",
      "db_delete_reminder",
      "media_get_state",
      "media_toggle_play_pause",
      "media_next",
      "media_previous",
      "get_system_volume",
      "set_system_volume",
      "get_system_status_info",
      "pick_cursor_color",
      "get_walkable_windows",
      "set_window_ignore_list",
      "focus_app_window",
      "get_active_window",
  };
  EXPECT_EQ(names, expected);
}

TEST(DispatcherTasks, TaskRowsRunOnTheRuntimeAndMayAnswerLater) {
  static std::promise<void> release;
  static const CommandRow rows[] = {
      {"slow_task_command", RunsOn::Task,
       [](CommandCall& call, ShellServices&) {
         release.get_future().wait();
         call.resolve(true);
       }},
      {"quick_main_command", RunsOn::MainThread,
       [](CommandCall& call, ShellServices&) { call.resolve(1); }},
  };
  auto [app, host] = testing::make_fake_app();
  IpcDispatcher dispatcher(ShellServices{}, rows);
  std::promise<std::string> slow_answer;
  framework::Invocation slow{
      "slow_task_command", Json::object(),
      framework::Responder([&](bool, std::string body) { slow_answer.set_value(body); })};
  ASSERT_TRUE(dispatcher(app, slow));
  // The later call is answered while the task is still running.
  EXPECT_EQ(testing::dispatch(dispatcher, app, "quick_main_command").body, "1");
  release.set_value();
  EXPECT_EQ(slow_answer.get_future().get(), "true");
}

TEST(DispatcherTasks, ATaskThatThrowsIsRejectedAndTheRuntimeGoesOn) {
  static const CommandRow rows[] = {
      {"throwing_task", RunsOn::Task,
       [](CommandCall&, ShellServices&) { throw std::runtime_error("no such session"); }},
      {"working_task", RunsOn::Task, [](CommandCall& call, ShellServices&) { call.resolve(2); }},
  };
  auto [app, host] = testing::make_fake_app();
  IpcDispatcher dispatcher(ShellServices{}, rows);
  auto failed = testing::dispatch(dispatcher, app, "throwing_task");
  EXPECT_TRUE(failed.answered);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.body, "command `throwing_task` failed: no such session");
  EXPECT_EQ(testing::dispatch(dispatcher, app, "working_task").body, "2");
}

}  // namespace
}  // namespace pelko::shell
