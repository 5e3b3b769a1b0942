// The dispatcher over the program's command table: exact names, argument
// texts, each area's rows reaching its own state, and the peer lanes.
#include "commands/ipc_dispatcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "fakes/dispatch.hpp"
#include "fakes/shell_fixture.hpp"
#include "support/child_process.hpp"
#include "support/wait_until.hpp"
#include "system_events/typing_pulse.hpp"
#include "window_walker/ignore_list.hpp"

namespace pelko::shell {
namespace {

using commands::CommandCall;
using commands::CommandRow;
using commands::IpcDispatcher;
using commands::PeerLanes;
using commands::RunsOn;
using testing::dispatch;

// A table of rows that keep no state, as a test writes them.
std::vector<commands::Command> table_of(std::span<const CommandRow<>> rows) {
  // add_commands appends to the table it is given, so it starts from an empty one.
  std::vector<commands::Command> table;
  commands::add_commands(table, rows);
  return table;
}

class DispatcherTest : public ::testing::Test, protected testing::ShellFixture {
 protected:
  // Sends one call through the fixture's dispatcher and hands back its answer. The arguments are
  // JSON text, an empty object unless given.
  testing::CallResult call(const std::string& name, const std::string& args = "{}") {
    return dispatch(dispatcher, app, name, args);
  }
};

// Covers a changed case, a leading space, an added or missing last letter and the empty name: none
// may be matched loosely.
TEST_F(DispatcherTest, OnlyExactNamesAreKnown) {
  for (const char* name : {"Get_work_area", " get_work_area", "get_work_areaX", "get_work_are",
                           "capture_context", "set_privacy_blocklist", "open_region_capture", ""}) {
    auto result = call(name);
    EXPECT_FALSE(result.handled) << name;  // the framework then rejects it as not found
  }
  // Shows that the dispatcher does answer a known name, so the refusals above are not those of an
  // empty table.
  EXPECT_TRUE(call("focus_main_window").handled);
}

// The page says whether what it types in closes on Escape; a page that does
// not say is taken to close only by its release.
TEST_F(DispatcherTest, FocusEndsOnEscapeOnlyWhenThePageSaysSo) {
  for (const char* args : {"{}", R"({"releaseOnEscape": null})", R"({"releaseOnEscape": false})",
                           R"({"releaseOnEscape": true})"})
    EXPECT_TRUE(call("focus_main_window", args).ok) << args;
  // A number is not taken for a boolean. The call is refused before it reaches the window, which
  // is why the list below has four entries for five calls.
  EXPECT_FALSE(call("focus_main_window", R"({"releaseOnEscape": 1})").ok);
  EXPECT_EQ(window->calls(),
            (std::vector<std::string>{"focus", "focus", "focus", "focus until escape"}));
}

TEST_F(DispatcherTest, ArgumentsAreDecodedWithTextsNamingCommandAndKey) {
  // With a single monitor, index 1 decodes well and is then refused by the command itself, with
  // its own text. The value -1 already fails in decoding.
  window->monitors = {{"a", {0, 0}, {100, 100}, 1.0}};
  // Each row is the command, its arguments and the full error text. Keys are matched exactly, so
  // app_name does not stand in for appName, and an error inside a list is reported under the
  // argument's key.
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
      {"set_fullscreen_autohide", R"({"enabled": "yes"})",
       "invalid args `enabled` for command `set_fullscreen_autohide`: invalid type: string "
       "\"yes\", expected a boolean"},
  };
  for (const auto& [name, args, text] : cases) {
    auto result = call(name, args);
    // A bad argument still counts as handled: the name was known, and the caller gets the text as
    // a rejection.
    EXPECT_TRUE(result.handled && result.answered);
    EXPECT_FALSE(result.ok) << name << " " << args;
    EXPECT_EQ(result.body, text);
  }
  EXPECT_TRUE(window->calls().empty()) << "a rejected call changes nothing";
}

// The command's state comes from the program, so a key named state or app in the arguments must
// neither replace it nor cause an error.
TEST_F(DispatcherTest, ExtraKeysAndAStateKeyFromThePageAreIgnored) {
  auto result = call("set_hit_regions",
                     R"({"state": 1, "app": null, "windowLabel": "main", "extra": [],
                         "regions": [{"x": 1, "y": 2, "width": 3, "height": 4}]})");
  ASSERT_TRUE(result.ok) << result.body;
  EXPECT_EQ(result.body, "null");
  // The first dereference opens the result of lock and the second reaches the map. Indexing adds
  // an empty list if the label is missing, so the size check still fails in that case.
  EXPECT_EQ((**states.hit_regions->lock())["main"].size(), 1u);

  EXPECT_TRUE(call("set_typing_pulse_enabled", R"({"enabled": false, "x": 1})").ok);
  EXPECT_FALSE(system_events::TYPING_PULSE_ENABLED.load());
  // The flag is shared by the whole process, so the test leaves it switched on for those that
  // follow.
  EXPECT_TRUE(call("set_typing_pulse_enabled", R"({"enabled": true})").ok);
  EXPECT_TRUE(system_events::TYPING_PULSE_ENABLED.load());
}

// The full-screen monitor and the tray share the hiding (window_hiding_test.cpp
// has the rule).
TEST_F(DispatcherTest, AutoHideLetsFullScreenWithdrawTheWindowAndKeepsFocusAway) {
  EXPECT_EQ(call("set_fullscreen_autohide", R"({"enabled": true})").body, "null");
  // Full screen hides the window while auto-hide is on. The focus call after it succeeds but must
  // not touch the window, and switching auto-hide off shows it again, so only hide and show are
  // recorded.
  states.window->hiding.fullscreen_changed(app, true);
  EXPECT_TRUE(call("focus_main_window").ok);
  EXPECT_TRUE(call("set_fullscreen_autohide", R"({"enabled": false})").ok);
  EXPECT_EQ(window->calls(), (std::vector<std::string>{"hide", "show"}));
}

// Entries are trimmed and put in lower case, and blank ones are dropped, so three entries come
// down to code.exe.
TEST_F(DispatcherTest, IgnoreListIsStoredNormalised) {
  auto result = call("set_window_ignore_list", R"({"list": [" Code.EXE ", "", "   "]})");
  ASSERT_TRUE(result.ok) << result.body;
  EXPECT_EQ(result.body, "null");
  EXPECT_EQ(window_walker::window_ignore_list(), std::vector<std::string>{"code.exe"});
  // The list belongs to the process and not to the fixture, so it is emptied again for later
  // tests.
  EXPECT_TRUE(call("set_window_ignore_list", R"({"list": []})").ok);
}

TEST_F(DispatcherTest, StoreAndQueueRowsReachTheirServices) {
  testing::TempDir dir;
  states.storage = *storage::StorageManager::open(dir.path() / "pelko.db");
  states.notifications = std::make_shared<notifications::NotificationManager>();
  // Built after the store and the queue are put into the states, so its rows have them to work on.
  // The lambda below hides the fixture's call and goes through this dispatcher instead.
  IpcDispatcher with_store{command_table(states)};
  auto call = [&](const std::string& name, const std::string& args = "{}") {
    return testing::dispatch(with_store, app, name, args);
  };

  // Refused while decoding, so nothing is stored: the list below holds only the reminder made
  // next.
  auto rejected = call("db_create_reminder", R"({"text": "tea", "dueAt": 1.5})");
  EXPECT_EQ(rejected.body,
            "invalid args `dueAt` for command `db_create_reminder`: invalid type: floating point "
            "`1.5`, expected i64");
  auto created = call("db_create_reminder", R"({"text": "tea", "dueAt": 0})");
  ASSERT_TRUE(created.ok) << created.body;
  EXPECT_EQ(created.json()["due_time"], 0);
  EXPECT_EQ(call("db_list_reminders").json().size(), 1u);
  // 1.0 is refused as an id although it equals a whole number, and the reminder stays for the next
  // call to delete.
  EXPECT_EQ(call("db_delete_reminder", R"({"id": 1.0})").ok, false);
  // Wraps the id from the answer in an object, so that an id of 7 gives {"id":7}.
  EXPECT_EQ(
      call("db_delete_reminder", created.json()["id"].dump().insert(0, "{\"id\":") + "}").body,
      "null");
  EXPECT_EQ(call("db_list_reminders").body, "[]");

  // An empty queue is a normal answer of null, not an error.
  EXPECT_EQ(call("pop_notification").body, "null");
  auto pushed = call("push_notification",
                     R"({"notif": {"id": "n1", "title": "T", "text": "x", "priority": "urgent",
                                   "timestamp": 5}})");
  ASSERT_TRUE(pushed.ok) << pushed.body;
  EXPECT_EQ(host->events_named("notification-received").size(), 1u);
  EXPECT_EQ(call("pop_notification").json()["id"], "n1");
}

// Which lane each row runs on; which rows there are is held to the page's
// declaration by the contract test.
TEST(CommandTable, WhatWaitsOnAPeerRunsOnThatPeersLane) {
  using enum RunsOn;
  // Every row waiting on a peer, and the main-thread rows that might look as
  // if they should; any other row runs on the main thread.
  const std::map<std::string_view, RunsOn> lanes = {
      {"get_work_area", XServer},
      {"get_cursor_pos", MainThread},        // one request, as a property read
      {"tools_read_clipboard", MainThread},  // answers from its own thread
      {"get_autostart", Disk},
      {"set_autostart", Disk},
      {"get_power_status", Disk},
      {"open_shelf_file", Disk},
      {"reveal_shelf_file", MainThread},  // answers when the bus replies
      {"db_list_reminders", Store},
      {"db_create_reminder", Store},
      {"db_delete_reminder", Store},
      {"media_toggle_play_pause", SessionBus},
      {"media_next", SessionBus},
      {"media_previous", SessionBus},
      {"get_system_volume", SoundServer},
      {"set_system_volume", SoundServer},
      {"get_system_status_info", Disk},
      {"pick_cursor_color", XServer},
      {"get_walkable_windows", XServer},
      {"focus_app_window", XServer},
      {"get_active_window", XServer},
  };
  // Collects the names seen, so that the second loop can find an entry of the map that is no
  // longer a row. The first loop finds rows on the wrong lane.
  std::set<std::string_view> rows;
  // Empty states are enough, because the rows are only looked at and not run.
  for (const auto& command : command_table(CommandStates{})) {
    rows.insert(command.name);
    const auto lane = lanes.find(command.name);
    EXPECT_EQ(command.runs_on, lane == lanes.end() ? MainThread : lane->second) << command.name;
  }
  for (const auto& [name, lane] : lanes)
    EXPECT_TRUE(rows.contains(name)) << name << " is no row";
}

// Answers of calls made straight through the dispatcher, in arrival order.
struct Answers {
  // Guards the list, which lane threads and the test's thread both reach.
  std::mutex mutex;
  std::condition_variable arrived;
  std::vector<std::pair<std::string, std::string>> list;  // (call, answer)

  // Builds a call whose answer is stored under the tag. Whether it was resolved or rejected is
  // dropped, so tests tell the two apart by the text.
  framework::Invocation call(const std::string& command, const std::string& tag) {
    return {command, Json::object(), framework::Responder([this, tag](bool, std::string body) {
              std::lock_guard lock(mutex);
              list.emplace_back(tag, body);
              arrived.notify_all();
            })};
  }
  // Waits for at least count answers and gives false on timeout. The condition looks at the list
  // itself, so answers that came before the wait are counted.
  bool wait_for(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    std::unique_lock lock(mutex);
    return arrived.wait_for(lock, timeout, [&] { return list.size() >= count; });
  }
};

TEST(DispatcherLanes, AStalledPeerHoldsOnlyItsOwnLaneAndItsCallsTimeOut) {
  // The lambdas in the rows capture nothing and reach the promise, the future and the counter as
  // statics.
  static std::promise<void> release;
  static std::shared_future<void> released = release.get_future().share();
  static std::atomic<int> queued_behind_ran{0};
  static const CommandRow<> rows[] = {
      {"stalled_sound", RunsOn::SoundServer,
       [](CommandCall& call) {
         // Holds the sound lane's thread until the test sets the promise.
         released.wait();
         call.resolve("late");
       }},
      {"behind_the_stall", RunsOn::SoundServer,
       [](CommandCall& call) {
         ++queued_behind_ran;
         call.resolve("ran");
       }},
      {"window_list", RunsOn::XServer, [](CommandCall& call) { call.resolve(1); }},
      {"trivial", RunsOn::MainThread, [](CommandCall& call) { call.resolve(2); }},
  };
  auto [app, host] = testing::make_fake_app();
  // Long enough that the other lane's call answers first on a loaded machine.
  IpcDispatcher dispatcher(table_of(rows), std::chrono::seconds(2));
  Answers answers;
  for (auto [command, tag] :
       {std::pair{"stalled_sound", "stalled"}, std::pair{"behind_the_stall", "behind"},
        std::pair{"window_list", "other lane"}, std::pair{"trivial", "main"}}) {
    auto invocation = answers.call(command, tag);
    // True means that the dispatcher took the call, not that it has been answered.
    ASSERT_TRUE(dispatcher(app, invocation));
  }
  // All four answers must be in before the stall is released, so those of the sound lane can only
  // come from the deadline.
  ASSERT_TRUE(answers.wait_for(4));
  release.set_value();
  std::lock_guard lock(answers.mutex);
  // The other lane and the main thread answer while the sound lane stalls;
  // the stalled call and the one behind it are answered by the deadline.
  const std::map<std::string, std::string> by_call(answers.list.begin(), answers.list.end());
  EXPECT_EQ(by_call.at("main"), "2");
  EXPECT_EQ(by_call.at("other lane"), "1");
  EXPECT_EQ(by_call.at("stalled"), "command `stalled_sound` timed out");
  EXPECT_EQ(by_call.at("behind"), "command `behind_the_stall` timed out");
  // The first two answers are those of the other lane and the main thread. Their order is not
  // fixed, so the test only checks that the stalled call is not among them.
  EXPECT_NE(answers.list[0].first, "stalled");
  EXPECT_NE(answers.list[1].first, "stalled");
  EXPECT_EQ(queued_behind_ran.load(), 0) << "a call answered by its deadline is never run";
}

// Holds the calls of the rows that pass it until it opens.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool opened = false;
  // Counts arrivals and does not fall when calls leave; only close sets it back to 0.
  std::size_t held = 0;  // calls that reached it

  // Counts the call before waiting, so that wait_held can see it while it is stuck. Once the gate
  // is open, later calls go straight through.
  void pass() {
    std::unique_lock lock(mutex);
    ++held;
    // One condition variable serves both the test waiting for arrivals and the calls waiting for
    // the opening, so all are woken; waking one could pick the wrong waiter.
    changed.notify_all();
    changed.wait(lock, [&] { return opened; });
  }
  bool wait_held(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, testing::kDeadline, [&] { return held >= count; });
  }
  void open() {
    std::lock_guard lock(mutex);
    opened = true;
    changed.notify_all();
  }
  // Use it only when no call is still inside pass, or that call could miss the opening and stay.
  // It wakes nobody, as it makes no waiter's condition true.
  void close() {
    std::lock_guard lock(mutex);
    opened = false;
    held = 0;
  }
};

TEST(DispatcherLanes, ALaneFarBehindRefusesNewCallsAtOnce) {
  static Gate gate;
  // The gate is static, so this lambda needs no capture and can serve all five rows.
  const auto held = [](CommandCall& call) {
    gate.pass();
    call.resolve(true);
  };
  static const CommandRow<> rows[] = {
      {"held_x", RunsOn::XServer, held},      {"held_sound", RunsOn::SoundServer, held},
      {"held_bus", RunsOn::SessionBus, held}, {"held_disk", RunsOn::Disk, held},
      {"held_store", RunsOn::Store, held},
  };
  // The peers that can freeze keep their short queue; the store's is long.
  const std::map<std::string_view, std::size_t> limits = {
      {"held_x", 32},
      {"held_sound", 32},
      {"held_bus", 32},
      {"held_disk", 32},
      {"held_store", PeerLanes::kStoreMaxWaiting},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::size_t limit = limits.at(row.name);
    ASSERT_EQ(PeerLanes::max_waiting(row.runs_on), limit);
    // The gate is shared by the rounds. The round before waited for all its answers, and a call
    // answers only after leaving the gate, so none is inside now.
    gate.close();
    auto [app, host] = testing::make_fake_app();
    // An hour keeps the deadline out of the test: an early answer can only be the refusal.
    IpcDispatcher dispatcher(table_of(rows), std::chrono::hours(1));
    Answers answers;
    auto dispatch_one = [&](std::size_t i) {
      auto invocation = answers.call(std::string(row.name), std::to_string(i));
      // A failed ASSERT leaves only this lambda, not the whole test.
      ASSERT_TRUE(dispatcher(app, invocation));
    };
    dispatch_one(0);
    // Call 0 must have left the queue and be in service before the rest are sent. If it still took
    // up a waiting place, the refusal would come one call too early. With a limit of 32, calls 1
    // to 32 wait and call 33 is refused.
    ASSERT_TRUE(gate.wait_held(1));
    // limit calls wait behind the one being served; the next is refused.
    for (std::size_t i = 1; i <= limit + 1; ++i)
      dispatch_one(i);
    ASSERT_TRUE(answers.wait_for(1));
    {
      // The lock ends with this block, before the gate opens, because each answer needs the same
      // mutex.
      std::lock_guard lock(answers.mutex);
      ASSERT_EQ(answers.list.size(), 1u);
      EXPECT_EQ(answers.list[0], (std::pair<std::string, std::string>{
                                     std::to_string(limit + 1),
                                     "command `" + std::string(row.name) +
                                         "` refused: too many calls wait for the same peer"}));
    }
    gate.open();
    // The call in service, the waiting ones and the refused one make limit + 2 answers, 34 for a
    // limit of 32. So those that waited are served and not lost.
    EXPECT_TRUE(answers.wait_for(limit + 2));
  }
}

// The store's own lane: a burst it works through is answered whole, past the
// deadline if need be; a store that stops moving still has its calls
// answered by the deadline.
TEST(DispatcherLanes, TheStoreLaneServesWhatItMovesThroughAndTimesOutWhenItStops) {
  static Gate gate;
  static std::atomic<int> ran_behind{0};
  static const CommandRow<> rows[] = {
      {"slow_write", RunsOn::Store,
       [](CommandCall& call) {
         // 60 writes of 35 ms take at least 2.1 s in turn, against a deadline of 1 s. The last
         // ones are answered well after it, and still with their result.
         std::this_thread::sleep_for(std::chrono::milliseconds(35));
         call.resolve(true);
       }},
      {"stuck_write", RunsOn::Store,
       [](CommandCall& call) {
         // Stops the lane for good, as the gate is opened only after both answers have been
         // awaited.
         gate.pass();
         call.resolve(true);
       }},
      {"behind_the_stuck_one", RunsOn::Store,
       [](CommandCall& call) {
         ++ran_behind;
         call.resolve(true);
       }},
  };
  auto [app, host] = testing::make_fake_app();
  // The writes take twice the deadline together, each one far less.
  IpcDispatcher dispatcher(table_of(rows), std::chrono::seconds(1));
  Answers answers;
  constexpr std::size_t kWrites = 60;
  for (std::size_t i = 0; i < kWrites; ++i) {
    auto invocation = answers.call("slow_write", std::to_string(i));
    ASSERT_TRUE(dispatcher(app, invocation));
  }
  ASSERT_TRUE(answers.wait_for(kWrites));
  {
    std::lock_guard lock(answers.mutex);
    for (const auto& [call, answer] : answers.list)
      EXPECT_EQ(answer, "true") << call;
  }

  for (auto [command, tag] :
       {std::pair{"stuck_write", "stuck"}, std::pair{"behind_the_stuck_one", "behind"}}) {
    auto invocation = answers.call(command, tag);
    ASSERT_TRUE(dispatcher(app, invocation));
  }
  ASSERT_TRUE(answers.wait_for(kWrites + 2));
  // Lets the lane's thread out of the gate once the deadline has answered both calls.
  gate.open();
  std::lock_guard lock(answers.mutex);
  // Skips the slow writes. They were awaited before these two calls were sent, so they fill the
  // first kWrites places of the list.
  const std::map<std::string, std::string> by_call(answers.list.begin() + kWrites,
                                                   answers.list.end());
  EXPECT_EQ(by_call.at("stuck"), "command `stuck_write` timed out");
  EXPECT_EQ(by_call.at("behind"), "command `behind_the_stuck_one` timed out");
  // The call behind was answered by its deadline, so its handler must not run afterwards and write
  // what the caller was told had timed out.
  EXPECT_EQ(ran_behind.load(), 0);
}

// The page's burst of reminder writes, through the program's command table
// into a real SQLite file: every write answered with its reminder, and stored.
TEST(DispatcherLanes, TwoThousandRemindersSentAtOnceAreAllAnsweredAndStored) {
  // Declared first and so destroyed last, after the dispatcher and the store that has its file
  // open in the folder.
  testing::TempDir dir;
  CommandStates states;
  states.storage = *storage::StorageManager::open(dir.path() / "pelko.db");
  auto [app, host] = testing::make_fake_app();
  IpcDispatcher dispatcher(command_table(states));
  Answers answers;
  constexpr std::size_t kBurst = 2000;
  for (std::size_t i = 0; i < kBurst; ++i) {
    framework::Invocation invocation = answers.call("db_create_reminder", std::to_string(i));
    // The due time is above 2147483647, so it also has to pass through as more than a signed
    // 32-bit number.
    invocation.args = Json{{"text", "tea " + std::to_string(i)}, {"dueAt", 4000000000}};
    ASSERT_TRUE(dispatcher(app, invocation));
  }
  ASSERT_TRUE(answers.wait_for(kBurst, testing::kDeadline));
  std::set<std::string> answered_texts;
  {
    std::lock_guard lock(answers.mutex);
    for (const auto& [call, answer] : answers.list) {
      // Parsing without exceptions turns a plain error text, such as a refusal or a timeout, into
      // a value that is no object. The next check then fails and shows the text.
      const Json entry = Json::parse(answer, nullptr, false);
      ASSERT_TRUE(entry.is_object()) << call << ": " << answer;
      // The tag is the number in the text that was sent, so this catches an answer that went to
      // the wrong call.
      EXPECT_EQ(entry["text"], "tea " + call);
      answered_texts.insert(entry["text"].get<std::string>());
    }
  }
  // A set drops duplicates, so its size shows that 2000 different reminders were answered.
  EXPECT_EQ(answered_texts.size(), kBurst);
  // Read from the store directly and not through a command, so the check does not lean on the lane
  // it tests.
  const auto stored = states.storage->list_reminders();
  ASSERT_TRUE(stored.has_value()) << stored.error();
  std::set<std::string> stored_texts;
  for (const auto& reminder : *stored)
    stored_texts.insert(reminder.text);
  EXPECT_EQ(stored_texts, answered_texts);
}

// The exception is caught around the call and its text goes into the rejection. The second call
// uses the same lane, so it is answered only if that lane's thread is still at work.
TEST(DispatcherLanes, ACallThatThrowsIsRejectedAndItsLaneGoesOn) {
  static const CommandRow<> rows[] = {
      {"throwing_task", RunsOn::SessionBus,
       [](CommandCall&) { throw std::runtime_error("no such session"); }},
      {"working_task", RunsOn::SessionBus, [](CommandCall& call) { call.resolve(2); }},
  };
  auto [app, host] = testing::make_fake_app();
  IpcDispatcher dispatcher(table_of(rows));
  auto failed = testing::dispatch(dispatcher, app, "throwing_task");
  EXPECT_TRUE(failed.answered);
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.body, "command `throwing_task` failed: no such session");
  EXPECT_EQ(testing::dispatch(dispatcher, app, "working_task").body, "2");
}

}  // namespace
}  // namespace pelko::shell
