// The in-app notification queue.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "notifications/notification_manager.hpp"

namespace pelko::notifications {
namespace {

AppNotification note(std::string id, std::string priority) {
  return {.id = std::move(id), .title = "t", .text = "", .priority = std::move(priority)};
}

std::vector<std::string> drain(NotificationManager& manager) {
  std::vector<std::string> ids;
  while (auto front = manager.pop_notification())
    ids.push_back(front->id);
  return ids;
}

TEST(NotificationQueue, UrgentGoesToTheFrontNewestFirstOthersKeepTheirOrder) {
  auto [app, host] = pelko::testing::make_fake_app();
  NotificationManager manager;
  manager.push_notification(note("A", "normal"), app);
  manager.push_notification(note("B", "urgent"), app);
  manager.push_notification(note("C", "urgent"), app);
  manager.push_notification(note("D", "normal"), app);
  manager.push_notification(note("E", "Urgent"), app);  // only exactly "urgent" counts
  manager.push_notification(note("F", "whatever"), app);

  EXPECT_THAT(drain(manager), ::testing::ElementsAre("C", "B", "A", "D", "E", "F"));
  EXPECT_FALSE(manager.pop_notification().has_value());

  // One event per push, in push order, carrying the record.
  const auto events = host->events_named("notification-received");
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].payload, Json(note("A", "normal")));
  EXPECT_EQ(events[4].payload["id"], "E");
}

TEST(NotificationQueue, KeepsTheHundredLatestPushesWhateverTheirPlace) {
  auto [app, host] = pelko::testing::make_fake_app();
  NotificationManager manager;
  // The first push is urgent (at the front), the second normal (at the back):
  // both are the oldest and leave first, whatever their place in the queue.
  manager.push_notification(note("u0", "urgent"), app);
  manager.push_notification(note("n0", "normal"), app);
  for (int i = 1; i < 100; ++i)
    manager.push_notification(note("n" + std::to_string(i), "normal"), app);
  manager.push_notification(note("u1", "urgent"), app);

  const auto ids = drain(manager);
  ASSERT_EQ(ids.size(), kNotificationQueueBound);
  EXPECT_EQ(ids.front(), "u1");
  EXPECT_EQ(ids[1], "n1");
  EXPECT_EQ(ids.back(), "n99");
  EXPECT_EQ(host->events_named("notification-received").size(), 102u);
}

TEST(NotificationQueue, AFailedEmissionStillQueues) {
  auto [app, host] = pelko::testing::make_fake_app();
  host->fail_emission("no page");
  NotificationManager manager;
  manager.push_notification(note("A", "normal"), app);
  EXPECT_THAT(drain(manager), ::testing::ElementsAre("A"));
}

}  // namespace
}  // namespace pelko::notifications
