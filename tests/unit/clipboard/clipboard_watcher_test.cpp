// The clipboard watch over a fake clipboard: what is reported, and when.
#include "clipboard/clipboard_watcher.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "fakes/fake_host.hpp"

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

}  // namespace
}  // namespace pelko::clipboard
