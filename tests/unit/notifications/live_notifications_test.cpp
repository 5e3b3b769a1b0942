// Rebuilding the shown notifications from monitored bus traffic.
#include "notifications/live_notifications.hpp"

#include <gtest/gtest.h>

namespace pelko::notifications {
namespace {

using Clock = LiveNotifications::Clock;

// A replaces value of 0 stands for a new notification; another value names the ID to be replaced.
NotifyCall call(std::string summary, std::uint32_t replaces = 0) {
  return {replaces, std::move(summary), "body", {"/usr/bin/sender", "", ""}};
}

// Reduces each entry to its ID and summary, in list order, so one comparison checks content and
// position. It needs entries that have an ID and at least one text.
std::vector<std::pair<std::uint32_t, std::string>> shown(const LiveNotifications& live) {
  std::vector<std::pair<std::uint32_t, std::string>> out;
  for (const auto& entry : live.list())
    out.emplace_back(*entry->id, entry->texts.at(0));
  return out;
}

using Shown = std::vector<std::pair<std::uint32_t, std::string>>;

TEST(LiveNotifications, ACallBecomesANotificationOnlyWithItsOwnReply) {
  LiveNotifications live;
  const auto t = Clock::now();
  // Both peers use serial 10 on purpose: serials are counted per connection, so a reply belongs to
  // a call only when peer and serial both match.
  live.on_notify(":1.5", 10, call("a"), t);
  live.on_notify(":1.6", 10, call("b"), t);
  live.on_reply(":1.7", 10, 1, t);  // another peer's serial 10
  live.on_reply(":1.6", 11, 2, t);  // another call of the right peer
  EXPECT_TRUE(live.list().empty());
  live.on_reply(":1.6", 10, 3, t);
  live.on_reply(":1.6", 10, 4, t);  // a second reply finds no call
  // The ID comes from the first matching reply. The call "a" got no reply and so is not shown.
  EXPECT_EQ(shown(live), (Shown{{3, "b"}}));
  EXPECT_EQ(live.list()[0]->texts, (std::vector<std::string>{"b", "body"}));
  EXPECT_EQ(live.list()[0]->app.aumid, "/usr/bin/sender");
}

TEST(LiveNotifications, ReplacingUpdatesInPlaceAndClosingRemoves) {
  LiveNotifications live;
  const auto t = Clock::now();
  live.on_notify(":1.5", 1, call("first"), t);
  live.on_reply(":1.5", 1, 7, t);
  live.on_notify(":1.5", 2, call("second"), t);
  live.on_reply(":1.5", 2, 8, t);
  // Replacing 7 keeps its place in front of 8, although the call came later.
  live.on_notify(":1.5", 3, call("first, again", 7), t);
  live.on_reply(":1.5", 3, 7, t);
  EXPECT_EQ(shown(live), (Shown{{7, "first, again"}, {8, "second"}}));
  live.on_closed(7);
  EXPECT_EQ(shown(live), (Shown{{8, "second"}}));
}

TEST(LiveNotifications, LateRepliesAreDroppedAndTheListIsBounded) {
  LiveNotifications live;
  const auto t = Clock::now();
  live.on_notify(":1.5", 1, call("late"), t);
  // Times are passed in, so the test can step past the wait without sleeping.
  live.on_reply(":1.5", 1, 1, t + LiveNotifications::kReplyWait + std::chrono::seconds(1));
  EXPECT_TRUE(live.list().empty());
  // A server busy with a burst of megabyte notifications answers seconds later.
  live.on_notify(":1.5", 2, call("slow"), t);
  // Eight seconds must lie within kReplyWait, so lowering the wait below that would lose slow but
  // genuine replies.
  live.on_reply(":1.5", 2, 2, t + std::chrono::seconds(8));
  EXPECT_EQ(shown(live), (Shown{{2, "slow"}}));
  live.on_closed(2);

  for (std::uint32_t i = 1; i <= LiveNotifications::kCapacity + 1; ++i) {
    live.on_notify(":1.5", 100 + i, call("n"), t);
    live.on_reply(":1.5", 100 + i, i, t);
  }
  const auto list = live.list();
  ASSERT_EQ(list.size(), LiveNotifications::kCapacity);
  // One entry over the capacity drops the oldest, ID 1, leaving 2 at the front.
  EXPECT_EQ(*list.front()->id, 2u);
}

TEST(LiveNotifications, GlibNotificationsAreKeyedByApplicationAndIdText) {
  LiveNotifications live;
  // These notifications appear at once, with no reply to wait for. The ID text is unique only
  // within its application, so both parts form the key.
  live.on_gtk_add("org.example.Mail", "new-mail", call("1 new"));
  live.on_gtk_add("org.example.Chat", "new-mail", call("other app"));
  live.on_gtk_add("org.example.Mail", "new-mail", call("2 new"));  // same pair: in place
  const auto list = live.list();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->texts.at(0), "2 new");
  EXPECT_NE(list[0]->id, list[1]->id);
  // No server reply gives these entries a number, so one is assigned from the upper half of the
  // 32-bit range.
  EXPECT_GE(*list[0]->id, 0x80000000u);
  live.on_gtk_remove("org.example.Mail", "new-mail");
  // Removing the Mail entry leaves the Chat one, which has the same ID text.
  EXPECT_EQ(shown(live), (Shown{{*list[1]->id, "other app"}}));
}

}  // namespace
}  // namespace pelko::notifications
