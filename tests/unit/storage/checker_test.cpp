// The reminder checker, one cycle at a time and on its own thread.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "fakes/fake_host.hpp"
#include "storage/reminder_checker.hpp"
#include "store_test_support.hpp"

namespace pelko::storage::testing {
namespace {

using notifications::AppNotification;
using notifications::NotificationManager;

// The tests run the reminder checker against a real store, a notification queue and a fake host,
// and compare what the page was told, what was queued and which status was stored. The first group
// calls tick() by hand, so each cycle is exact; the second starts the checker on its own thread
// and uses marker reminders to know that a cycle has passed. The store's clock decides what is
// due, while the checker's clock stamps the notifications. Due times are in seconds and both
// clocks in milliseconds, hence the division.
const std::int64_t kNowSeconds = kSomeTimeMs / 1000;

// Member order matters: app and host are references into fake, and checker is built last from the
// members above it.
struct CheckerFixture : StoreFixture {
  std::pair<framework::AppHandle, std::shared_ptr<pelko::testing::FakeHost>> fake =
      pelko::testing::make_fake_app();
  framework::AppHandle& app = fake.first;
  pelko::testing::FakeHost& host = *fake.second;
  std::shared_ptr<NotificationManager> queue = std::make_shared<NotificationManager>();
  // The extra 123 ms sets this clock apart from the store's, so a notification's timestamp shows
  // which of the two it came from.
  ManualClock checker_clock{kSomeTimeMs + 123};
  ReminderChecker checker{app, store, queue, checker_clock.as_clock()};

  std::vector<std::string> event_names() const {
    std::vector<std::string> names;
    for (const auto& event : host.events())
      names.push_back(event.name);
    return names;
  }
};

using ReminderCheckerTick = CheckerFixture;

TEST_F(ReminderCheckerTick, FiresEachDueReminderOnceUrgentlyAndAnnouncesItAsRead) {
  // The three due times cover the past, this very second, which already counts as due, and ten
  // minutes ahead.
  const auto first = *store->create_reminder("drink water", kNowSeconds - 10);
  const auto second = *store->create_reminder("stand up", kNowSeconds);
  const auto later = *store->create_reminder("later", kNowSeconds + 600);

  checker.tick();

  // Each reminder is finished before the next begins: its notification goes out first, then its
  // trigger event.
  EXPECT_THAT(event_names(), ::testing::ElementsAre("notification-received", "reminder:triggered",
                                                    "notification-received", "reminder:triggered"));
  const auto triggered = host.events_named("reminder:triggered");
  EXPECT_EQ(triggered[0].payload, Json(first));  // still "pending", created_at in ms
  EXPECT_EQ(triggered[1].payload, Json(second));
  EXPECT_EQ(triggered[0].payload["status"], "pending");

  // The one handled last is at the front.
  auto front = queue->pop_notification();
  ASSERT_TRUE(front.has_value());
  AppNotification expected{.id = "reminder-" + std::to_string(second.id),
                           .title = "Reminder",
                           .text = "stand up",
                           .app_name = "Pelko Reminder",
                           .priority = "urgent",
                           .timestamp = static_cast<std::uint64_t>(kSomeTimeMs + 123)};
  EXPECT_EQ(*front, expected);
  EXPECT_EQ(host.events_named("notification-received")[1].payload, Json(expected));
  EXPECT_EQ(queue->pop_notification()->id, "reminder-" + std::to_string(first.id));
  EXPECT_FALSE(queue->pop_notification().has_value());

  auto listed = *store->list_reminders();
  EXPECT_EQ(listed[0].status, "triggered");
  EXPECT_EQ(listed[1].status, "triggered");
  EXPECT_EQ(listed[2].status, "pending");

  // Nothing more is due: a cycle emits and queues nothing.
  checker.tick();
  EXPECT_EQ(host.events().size(), 4u);
  EXPECT_FALSE(queue->pop_notification().has_value());

  // 600000 ms is the 600 s that "later" was set ahead, so it becomes due exactly now.
  clock.advance(600'000);
  checker.tick();
  ASSERT_EQ(host.events_named("reminder:triggered").size(), 3u);
  EXPECT_EQ(host.events_named("reminder:triggered")[2].payload["id"], later.id);
}

TEST_F(ReminderCheckerTick, AFailedStatusUpdateStillFiresAndFiresAgainNextCycle) {
  store->create_reminder("again", kNowSeconds - 1);
  // Another program's trigger refuses the status change.
  exec(raw,
       "CREATE TRIGGER refuse BEFORE UPDATE ON reminders BEGIN "
       "SELECT RAISE(ABORT, 'refused'); END;");
  // The trigger aborts each update, so the status stays "pending" and both cycles fire the
  // reminder.
  checker.tick();
  checker.tick();
  EXPECT_EQ(host.events_named("reminder:triggered").size(), 2u);

  exec(raw, "DROP TRIGGER refuse");
  // With the trigger gone, this cycle fires a third time and its update holds. The one after it
  // finds nothing due, so the count stays at 3.
  checker.tick();
  checker.tick();
  EXPECT_EQ(host.events_named("reminder:triggered").size(), 3u);
}

TEST_F(ReminderCheckerTick, AFailedEmissionLeavesTheReminderTriggeredAndQueued) {
  store->create_reminder("quiet", kNowSeconds - 1);
  // The page misses the event, but the stored status and the queue must not depend on that.
  host.fail_emission("page gone");
  checker.tick();
  EXPECT_EQ(store->list_reminders()->at(0).status, "triggered");
  EXPECT_TRUE(queue->pop_notification().has_value());
}

// ---- on its own thread, on a real file -------------------------------------

constexpr std::chrono::milliseconds kFastCadence{2};

using ReminderCheckerThread = CheckerFixture;

// Waits until the checker has fired `marker` (a reminder made due now), which
// proves it ran at least one full cycle after everything set up before it.
void wait_for_cycle(StorageManager& store, pelko::testing::FakeHost& host, std::int64_t due) {
  // Only a cycle whose due query runs after this insert can find the marker.
  const auto marker = *store.create_reminder("marker", due);
  std::size_t seen = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    // Asking for one event more than already seen makes the wait end on something new. The short
    // timeout lets the loop check its own deadline.
    const auto events = host.wait_for("reminder:triggered", seen + 1, std::chrono::seconds(1));
    for (const auto& event : events) {
      if (event.payload["id"] == marker.id) return;
    }
    seen = events.size();
  }
  // FAIL returns from this function only, so the calling test goes on to its own checks.
  FAIL() << "the checker did not fire the marker";
}

TEST_F(ReminderCheckerThread, ADueReminderFiresOnceAndADeletedOneNever) {
  const auto due = *store->create_reminder("due", kNowSeconds - 1);
  const auto deleted = *store->create_reminder("deleted", kNowSeconds + 60);
  ASSERT_TRUE(store->delete_reminder(deleted.id));

  // This local hides the fixture's checker, which stays idle here. It is destroyed at the end of
  // the test body, before the store, queue and host it uses.
  ServiceThread checker = start_reminder_checker(app, store, queue, kFastCadence);
  host.wait_for("reminder:triggered", 1);
  // 120 s is past the 60 s at which the deleted reminder was due, so only its deletion keeps it
  // from firing.
  clock.advance(120'000);  // the deleted one would be due now
  wait_for_cycle(*store, host, kNowSeconds);
  // The second marker proves a further cycle, in which a reminder that was wrongly still pending
  // would fire again.
  wait_for_cycle(*store, host, kNowSeconds);

  std::vector<std::int64_t> fired;
  for (const auto& event : host.events_named("reminder:triggered")) {
    fired.push_back(event.payload["id"].get<std::int64_t>());
    EXPECT_EQ(event.payload["status"], "pending");
  }
  EXPECT_EQ(std::count(fired.begin(), fired.end(), due.id), 1);
  EXPECT_EQ(std::count(fired.begin(), fired.end(), deleted.id), 0);
  EXPECT_EQ(fired.size(), 3u);  // due + two markers
}

TEST_F(ReminderCheckerThread, ConcurrentCommandsNeitherFailNorDoubleFire) {
  ServiceThread checker = start_reminder_checker(app, store, queue, std::chrono::milliseconds(1));

  constexpr int kThreads = 6;
  constexpr int kPerThread = 60;
  std::atomic<int> errors{0};
  std::vector<std::thread> threads;
  // The threads share the set, so inserts take this lock; the error count is atomic instead.
  std::mutex kept_mutex;
  std::set<std::int64_t> kept;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        // Due times run from now to 59 s ago, so each reminder is due at once and the checker
        // competes with the commands from the start.
        auto created = store->create_reminder("r" + std::to_string(t) + "-" + std::to_string(i),
                                              kNowSeconds - i);
        if (!created) {
          ++errors;
          continue;
        }
        if (!store->list_reminders()) ++errors;
        // Each thread deletes when i is 0, 3, ... 57, which is 20 of its 60; across six threads
        // 120 are deleted and 240 kept.
        if (i % 3 == 0) {
          if (!store->delete_reminder(created->id)) ++errors;
        } else {
          std::lock_guard lock(kept_mutex);
          kept.insert(created->id);
        }
      }
    });
  }
  // After the joins nothing else touches kept, so it is read below without the lock.
  for (auto& thread : threads)
    thread.join();
  EXPECT_EQ(errors.load(), 0);

  // Every kept reminder fires; deleted ones may fire once if the delete came
  // after the due query of that cycle, but nothing fires twice.
  wait_for_cycle(*store, host, kNowSeconds);
  // A multiset keeps repeats, so a reminder that fired twice counts as 2; a set would hide it.
  std::multiset<std::int64_t> fired;
  for (const auto& event : host.events_named("reminder:triggered")) {
    fired.insert(event.payload["id"].get<std::int64_t>());
  }
  for (auto id : fired)
    EXPECT_EQ(fired.count(id), 1u) << "reminder " << id;
  for (auto id : kept)
    EXPECT_EQ(fired.count(id), 1u) << "reminder " << id;

  // By now nothing is left due, so the running checker adds nothing while the queue is drained.
  std::multiset<std::string> queued;
  while (auto notification = queue->pop_notification())
    queued.insert(notification->id);
  // The queue keeps the latest records only.
  EXPECT_EQ(queued.size(), std::min(fired.size(), notifications::kNotificationQueueBound));
  for (const auto& id : queued)
    EXPECT_EQ(queued.count(id), 1u) << id;
  const auto listed = store->list_reminders();
  ASSERT_TRUE(listed.has_value());
  for (const auto& reminder : *listed)
    EXPECT_EQ(reminder.status, "triggered");
}

}  // namespace
}  // namespace pelko::storage::testing
