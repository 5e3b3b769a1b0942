// The clipboard watch over a fake clipboard: what is reported, and when.
#include "clipboard/clipboard_watcher.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "fakes/fake_host.hpp"
#include "fakes/scripted_events.hpp"

namespace pelko::clipboard {
namespace {

using platform::x11::ClipboardText;

// The clipboard as a queue of successive reads.
class ScriptedClipboard {
 public:
  void copy(std::string text) { reads_.push_back(ClipboardText{std::move(text), false}); }
  void copy_secret() { reads_.push_back(ClipboardText{"", true}); }
  void busy() { reads_.push_back(fail("Unable to access clipboard")); }
  ClipboardSource source() {
    return [this]() -> Expected<ClipboardText> {
      auto next = reads_.front();
      reads_.pop_front();
      return next;
    };
  }

 private:
  std::deque<Expected<ClipboardText>> reads_;
};

std::vector<std::string> copied(const testing::FakeHost& host) {
  std::vector<std::string> texts;
  for (const auto& event : host.events_named("clipboard-copied"))
    texts.push_back(event.payload.get<std::string>());
  return texts;
}

// Copies one text after the other, one look each; answers what was reported.
std::vector<std::string> watch(const std::vector<std::string>& copies) {
  auto [app, host] = testing::make_fake_app();
  ScriptedClipboard clipboard;
  ClipboardWatcher watcher(app, clipboard.source());
  for (const auto& text : copies) {
    clipboard.copy(text);
    watcher.tick();
  }
  return copied(*host);
}

TEST(ClipboardWatcher, ReportsEachNewTrimmedTextOnce) {
  EXPECT_EQ(watch({"hello", "hello", "  hello \n", "world", "hello"}),
            (std::vector<std::string>{"hello", "world", "hello"}));
  EXPECT_EQ(watch({"\u3000 word \u2003"}), (std::vector<std::string>{"word"}));
  EXPECT_EQ(watch({"", " \n\t ", "\u00a0\u2028"}), std::vector<std::string>{});
}

TEST(ClipboardWatcher, LengthLimitCountsBytes) {
  const std::string exactly(kMaxCopiedTextBytes, 'a');
  const std::string one_over(kMaxCopiedTextBytes + 1, 'b');
  std::string cyrillic;
  for (int i = 0; i < 20000; ++i)
    cyrillic += "\xD0\x96";  // 40,000 bytes
  EXPECT_EQ(watch({exactly}), (std::vector<std::string>{exactly}));
  EXPECT_EQ(watch({cyrillic}), std::vector<std::string>{});
  // Blanks around a text at the limit do not count.
  EXPECT_EQ(watch({"  " + exactly + "  "}), (std::vector<std::string>{exactly}));
  // An over-long text never replaces the remembered one.
  EXPECT_EQ(watch({"short", one_over, "short"}), (std::vector<std::string>{"short"}));
}

TEST(ClipboardWatcher, FailedReadsAndSecretsLeaveTheRememberedText) {
  auto [app, host] = testing::make_fake_app();
  ScriptedClipboard clipboard;
  ClipboardWatcher watcher(app, clipboard.source());
  for (auto step :
       {+[](ScriptedClipboard& c) { c.copy("one"); }, +[](ScriptedClipboard& c) { c.busy(); },
        +[](ScriptedClipboard& c) { c.copy_secret(); },
        +[](ScriptedClipboard& c) { c.copy("one"); },
        +[](ScriptedClipboard& c) { c.copy("two"); }}) {
    step(clipboard);
    watcher.tick();
  }
  EXPECT_EQ(copied(*host), (std::vector<std::string>{"one", "two"}));
}

TEST(ClipboardWatcher, AFailedEmissionStillRemembersTheText) {
  auto [app, host] = testing::make_fake_app();
  ScriptedClipboard clipboard;
  ClipboardWatcher watcher(app, clipboard.source());
  host->fail_emission("no page");
  clipboard.copy("lost");
  watcher.tick();
  host->fail_emission(std::nullopt);
  clipboard.copy("lost");
  watcher.tick();
  EXPECT_TRUE(copied(*host).empty());
}

// A clipboard that changes hands at scripted times; each read says when it
// was made, and the reads at failing_at fail as a busy owner's do.
class TimedFeed final : public ClipboardFeed {
 public:
  TimedFeed(std::set<int> owner_changes, bool reported, std::set<int> failing_at)
      : events(std::move(owner_changes)), reported_(reported), failing_at_(std::move(failing_at)) {}
  Expected<ClipboardText> read() override {
    read_at.push_back(events.now);
    (void)events.read();
    if (failing_at_.contains(events.now)) return fail("Unable to access clipboard");
    return ClipboardText{"copy " + std::to_string(events.now), false};
  }
  bool reports_owner_changes() override { return reported_; }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    return events.wait(timeout, watch && reported_);
  }
  void wake() override { events.wake(); }

  testing::ScriptedEvents events;
  std::vector<int> read_at;

 private:
  bool reported_;
  std::set<int> failing_at_;
};

TEST(ClipboardWatchPace, ReadsWhenTheOwnerChangesAndSlowlyOtherwise) {
  struct Case {
    const char* what;
    std::set<int> owner_changes;
    bool reported;
    std::set<int> failing_at;
    std::vector<int> read_at;
  };
  const std::vector<Case> cases = {
      {"the first read after the start, then a slow one", {}, true, {}, {700, 3700}},
      {"a new owner is read at once", {1500}, true, {}, {700, 1500, 4500}},
      {"owners changing fast are read at most every 100 ms, the last one included",
       {2000, 2010, 2020, 2150},
       true,
       {},
       {700, 2000, 2100, 2200}},
      {"a failed read is tried again soon", {1500}, true, {1500}, {700, 1500, 2200}},
      {"without reports of owners, every 700 ms",
       {1500},
       false,
       {},
       {700, 1400, 2100, 2800, 3500, 4200, 4900}},
  };
  for (const auto& [what, owner_changes, reported, failing_at, expected] : cases) {
    auto [app, host] = testing::make_fake_app();
    auto feed = std::make_shared<TimedFeed>(owner_changes, reported, failing_at);
    ClipboardWatchService service(app, feed, feed->events.clock());
    while (feed->events.now < 5000)
      service.step();
    EXPECT_EQ(copied(*host).size(), feed->read_at.size() - failing_at.size()) << what;
    std::erase_if(feed->read_at, [](int at) { return at >= 5000; });
    EXPECT_EQ(feed->read_at, expected) << what;
  }
}

}  // namespace
}  // namespace pelko::clipboard
