// The listener's cycle over a scripted notification list.
#include "notifications/notification_listener.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"

namespace pelko::notifications {
namespace {

using ::testing::ElementsAre;
using List = std::vector<std::optional<SourceNotification>>;

SourceNotification toast(std::optional<std::uint32_t> id, std::vector<std::string> texts,
                         SourceApp app = {}) {
  return {id, std::move(texts), std::move(app)};
}

class ScriptedSource : public NotificationSource {
 public:
  bool access = true;
  // Two levels of absence are scripted: an empty outer optional is a failed read, and an empty
  // optional inside a list is a single entry that could not be read.
  std::deque<std::optional<List>> reads;  // none: the read fails
  List steady;                            // answered once the script is used up

  bool request_access() override { return access; }
  std::optional<List> read() override {
    if (reads.empty()) return steady;
    // The list is moved out before pop_front destroys the element it came from.
    auto next = std::move(reads.front());
    reads.pop_front();
    return next;
  }
};

struct Fixture {
  framework::AppHandle app;
  std::shared_ptr<testing::FakeHost> host;
  SharedSeenIds seen = std::make_shared<SeenIds>();
  std::shared_ptr<ScriptedSource> source = std::make_shared<ScriptedSource>();
  std::vector<std::pair<std::string, std::string>> resolved;
  // The listener is declared last because members are initialised in declaration order: it is
  // built from app, seen and source, and its resolver writes to resolved.
  NotificationListener listener;

  Fixture() : Fixture(testing::make_fake_app()) {}
  // make_fake_app returns the app together with its host, so the default constructor delegates
  // here to call it once and take both from one pair.
  explicit Fixture(std::pair<framework::AppHandle, std::shared_ptr<testing::FakeHost>> made)
      : app(made.first),
        host(made.second),
        listener(
            app, seen, source,
            [this](const SourceApp& sender) {
              // Each call is recorded, so tests can tell how often a sender was resolved. The
              // lambda holds this, so a Fixture must stay where it was built.
              resolved.emplace_back(sender.aumid, sender.display_name);
              return AppSource{"Resolved " + sender.aumid, "data:image/bmp;base64,AA=="};
            },
            [] { return std::uint64_t{1700000000}; }) {}

  std::vector<std::string> announced_ids() const {
    std::vector<std::string> ids;
    // Events are taken in the order they were emitted, so tests can check the order of
    // announcements too.
    for (const auto& event : host->events_named(kSystemNotificationEvent))
      ids.push_back(event.payload["id"]);
    return ids;
  }
  std::vector<std::uint32_t> seen_ids() {
    // The lock is held until the copy is made; the caller gets a vector it can read without it.
    auto ids = seen->lock();
    return {(*ids)->begin(), (*ids)->end()};
  }
};

TEST(TitleAndBody, FirstNonEmptyTextIsTheTitleLaterOnesJoinTheBody) {
  struct Case {
    std::vector<std::string> texts;
    std::string title;
    std::string body;
  };
  // Once the body has begun, an empty text still brings its separator: "B", "" and "C" give "B",
  // two spaces and "C".
  const Case cases[] = {
      {{"", "A", "B", "", "C"}, "A", "B  C"},
      {{"A"}, "A", ""},
      {{"", ""}, "", ""},
      {{}, "", ""},
      {{"A", "", "B"}, "A", "B"},  // an empty text before the body begins adds nothing
      {{" A ", "B"}, " A ", "B"},  // nothing trimmed
  };
  for (const auto& c : cases) {
    const auto got = title_and_body(c.texts);
    EXPECT_EQ(got.title, c.title) << ::testing::PrintToString(c.texts);
    EXPECT_EQ(got.body, c.body) << ::testing::PrintToString(c.texts);
  }
}

TEST(NotificationListener, RefusedAccessEndsTheListenerWithoutAWord) {
  Fixture f;
  f.source->access = false;
  // A false result tells the caller not to start ticking.
  EXPECT_FALSE(f.listener.baseline());
  EXPECT_TRUE(f.host->events().empty());
}

TEST(NotificationListener, SeedingPassRecordsWhatIsShownAndAnnouncesOnlyLaterOnes) {
  Fixture f;
  // One list is used per tick, and baseline reads none of them: the failed read is still there for
  // the first tick.
  f.source->reads = {
      std::nullopt,  // failed read: still seeding
      List{toast(7, {"old"}), std::nullopt, toast(std::nullopt, {"no id"}), toast(8, {"old"})},
      List{toast(7, {"old"}),
           toast(9, {"new", "body"}, {"org.example.Chat", "Chat", "org.example.Chat"})},
  };
  ASSERT_TRUE(f.listener.baseline());
  f.listener.tick();
  // A failed read does not use up the seeding pass. If it did, the notifications already on screen
  // would be announced by the next tick.
  EXPECT_TRUE(f.seen_ids().empty());
  f.listener.tick();
  // The unreadable entry and the one without an ID are left out of the seed; no 0 is recorded for
  // them.
  EXPECT_THAT(f.seen_ids(), ElementsAre(7u, 8u));
  EXPECT_TRUE(f.host->events().empty());
  f.listener.tick();
  f.listener.tick();  // listed again: not announced twice

  EXPECT_THAT(f.announced_ids(), ElementsAre("9"));
  // The name and icon come from the resolver, not from the sender's display name, and the ID is
  // sent as text. The timestamp is the fixed clock of the fixture.
  const Json expected = {{"id", "9"},
                         {"title", "new"},
                         {"text", "body"},
                         {"app_name", "Resolved org.example.Chat"},
                         {"app_icon", "data:image/bmp;base64,AA=="},
                         {"aumid", "org.example.Chat"},
                         {"target", nullptr},
                         {"priority", "normal"},
                         {"actions", nullptr},
                         {"timestamp", 1700000000}};
  EXPECT_EQ(f.host->events_named(kSystemNotificationEvent)[0].payload, expected);
  // Only notification 9 is logged; those recorded while seeding are not.
  const auto logs = f.host->events_named(kDevLogEvent);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].payload,
            "[Notification AppInfo] AUMID='org.example.Chat', "
            "DisplayName='Chat', Id='org.example.Chat'");
  EXPECT_THAT(f.resolved,
              ElementsAre(std::pair<std::string, std::string>{"org.example.Chat", "Chat"}));
}

TEST(NotificationListener, AnUnreadableListSizeSeedsNothingSoTheNextListIsAnnounced) {
  Fixture f;
  // An empty list is a successful read, unlike nullopt, so it completes the seeding pass with
  // nothing recorded.
  f.source->reads = {List{}, List{toast(1, {"a"}), toast(2, {"b"})}};
  f.listener.tick();
  f.listener.tick();
  EXPECT_THAT(f.announced_ids(), ElementsAre("1", "2"));
}

TEST(NotificationListener, WithoutAnyTextTheSenderIsResolvedButNothingIsAnnouncedEver) {
  Fixture f;
  f.source->reads = {List{}};
  f.source->steady = List{toast(5, {"", ""}), toast(6, {})};
  for (int i = 0; i < 4; ++i)
    f.listener.tick();
  EXPECT_TRUE(f.announced_ids().empty());
  // Three ticks list both notifications, but each is logged and resolved only on the first of
  // them.
  EXPECT_EQ(f.host->events_named(kDevLogEvent).size(), 2u);
  EXPECT_EQ(f.resolved.size(), 2u);
  // IDs are recorded even when there is no text to announce, which is what stops the repeats.
  EXPECT_THAT(f.seen_ids(), ElementsAre(5u, 6u));
}

TEST(NotificationListener, WithoutSenderDetailsTheLogQuotesAreEmptyAndAumidIsNull) {
  Fixture f;
  f.source->reads = {List{}, List{toast(3, {"t"})}};
  f.listener.tick();
  f.listener.tick();
  EXPECT_EQ(f.host->events_named(kDevLogEvent).at(0).payload,
            "[Notification AppInfo] AUMID='', DisplayName='', Id=''");
  // A missing aumid is an empty text in the log line but null in the event.
  EXPECT_TRUE(f.host->events_named(kSystemNotificationEvent).at(0).payload["aumid"].is_null());
}

TEST(NotificationListener, UnreadableIdsCountAsZeroSoOnlyTheFirstIsAnnounced) {
  Fixture f;
  // After seeding, a missing ID is read as 0. The first entry records 0, so the second looks
  // already seen.
  f.source->reads = {List{}, List{toast(std::nullopt, {"first"}), toast(std::nullopt, {"second"})}};
  f.listener.tick();
  f.listener.tick();
  EXPECT_THAT(f.announced_ids(), ElementsAre("0"));
}

TEST(NotificationListener, The102ndIdEvictsTheOldestWhichIsThenAnnouncedAgain) {
  Fixture f;
  // The empty first list finishes seeding, so the 101 entries that follow are announced and not
  // just recorded.
  f.source->reads = {List{}};
  List many;
  for (std::uint32_t id = 1; id <= 101; ++id)
    many.push_back(toast(id, {"t"}));
  f.source->reads.push_back(many);
  f.listener.tick();
  f.listener.tick();
  EXPECT_EQ(f.seen_ids().size(), 101u);

  f.source->reads.push_back(List{toast(102, {"t"})});
  f.listener.tick();
  auto ids = f.seen_ids();
  EXPECT_EQ(ids.size(), 101u);
  // The set holds 101 IDs: adding 102 pushes out 1, the oldest.
  EXPECT_EQ(ids.front(), 2u);
  EXPECT_EQ(ids.back(), 102u);

  f.source->reads.push_back(List{toast(1, {"still shown"})});
  f.listener.tick();
  EXPECT_EQ(f.announced_ids().back(), "1");
  // 101 from the long list, then 102, then 1 for the second time.
  EXPECT_EQ(f.announced_ids().size(), 103u);
}

TEST(NotificationListener, ASeedingPassLargerThanTheBoundShrinksOneIdPerNewOne) {
  Fixture f;
  List many;
  for (std::uint32_t id = 1; id <= 150; ++id)
    many.push_back(toast(id, {"t"}));
  // Seeding records all 150 IDs without applying the bound.
  f.source->reads = {many, List{toast(500, {"t"})}};
  f.listener.tick();
  f.listener.tick();
  // The new ID 500 is added and only the oldest is removed, so 150 + 1 - 1 leaves 150 and the
  // front moves from 1 to 2.
  EXPECT_EQ(f.seen_ids().size(), 150u);
  EXPECT_EQ(f.seen_ids().front(), 2u);
}

}  // namespace
}  // namespace pelko::notifications
