// The clipboard watcher and the page's clipboard read against real owners of
// the X CLIPBOARD selection: xclip, and a small owner of our own where a
// test needs control of the targets or of the answers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <fstream>
#include <future>

#include "clipboard/clipboard_read.hpp"
#include "clipboard/clipboard_watcher.hpp"
#include "core/text.hpp"
#include "fakes/fake_host.hpp"
#include "fakes/shell_fixture.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"
#include "support/bus_service.hpp"
#include "support/child_process.hpp"
#include "support/selection_owner.hpp"
#include "support/wait_until.hpp"
#include "support/x11_probe.hpp"

namespace pelko::clipboard {
namespace {

using namespace std::chrono_literals;
using testing::SelectionOwner;
using Targets = testing::SelectionTargets;

::Window clipboard_owner(Display* display) {
  return XGetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False));
}

// xclip as the owner; each copy replaces the one before, as in a session.
class Xclip {
 public:
  void copy(const std::string& data, const std::string& target = "UTF8_STRING") {
    Display* display = platform::x11::thread_display();
    const ::Window before = clipboard_owner(display);
    std::ofstream(input_.path() / "data", std::ios::binary) << data;
    auto next = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t",
                                 target, "-i", (input_.path() / "data").string()});
    // The one before stays until then, so the server cannot hand its window
    // id to the new one.
    for (int i = 0; i < 500; ++i) {
      const ::Window now = clipboard_owner(display);
      if (now != None && now != before) {
        current_ = std::move(next);
        return;
      }
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "xclip did not take the clipboard";
  }

 private:
  testing::TempDir input_;
  std::unique_ptr<testing::ChildProcess> current_;
};

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(platform::x11::thread_display(), nullptr) << "needs the desktop sandbox";
  }
  std::vector<std::string> copied() {
    std::vector<std::string> texts;
    for (const auto& event : host->events_named("clipboard-copied"))
      texts.push_back(event.payload.get<std::string>());
    return texts;
  }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host};
  platform::x11::ClipboardReader reader{platform::x11::thread_display(), {.deadline = 1000ms}};
  ClipboardWatcher watcher{app, [this] { return reader.read(); }};
  Xclip xclip;
};

TEST_F(ClipboardTest, WatcherReportsNewTextOnce) {
  const std::string one_over(kMaxCopiedTextBytes + 1, 'b');
  const std::string exactly(kMaxCopiedTextBytes, 'a');
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"hello", {"hello"}},          {"hello", {"hello"}},
      {"  hello \n", {"hello"}},     {one_over, {"hello"}},
      {"hello", {"hello"}},          {" \n\t  ", {"hello"}},
      {exactly, {"hello", exactly}}, {"w\xC3\xB6rld", {"hello", exactly, "w\xC3\xB6rld"}},
  };
  for (const auto& [text, expected] : steps) {
    xclip.copy(text);
    watcher.tick();
    EXPECT_EQ(copied(), expected) << "after copying " << text.substr(0, 20);
  }
}

TEST_F(ClipboardTest, WatcherSkipsWhatAPasswordManagerMarksSecret) {
  {
    SelectionOwner secret(
        Targets{{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    watcher.tick();
    EXPECT_TRUE(copied().empty());
    EXPECT_EQ(secret.requests(), 2) << "the text itself is never asked for";
  }
  SelectionOwner plain(Targets{{"UTF8_STRING", "hunter2"}});
  watcher.tick();
  EXPECT_EQ(copied(), std::vector<std::string>{"hunter2"});
}

TEST_F(ClipboardTest, ReaderAsksAgainOnlyWhenTheOwnerChanged) {
  SelectionOwner owner(Targets{{"UTF8_STRING", "same"}});
  ASSERT_EQ(reader.read()->text, "same");
  const int asked = owner.requests();
  ASSERT_EQ(reader.read()->text, "same");
  EXPECT_EQ(owner.requests(), asked);

  xclip.copy("changed");
  EXPECT_EQ(reader.read()->text, "changed");
}

TEST_F(ClipboardTest, ReaderTakesLargeTextInPieces) {
  std::string large;
  for (int i = 0; large.size() < 300000; ++i)
    large += "line " + std::to_string(i) + " \xD0\x96\n";
  SelectionOwner owner(Targets{{"UTF8_STRING", large}}, {.incremental_chunk = 4096});
  auto read = reader.read();
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->text, large);
}

TEST_F(ClipboardTest, AnOwnerThatNeverAnswersIsBusy) {
  SelectionOwner silent(Targets{{"UTF8_STRING", "x"}}, {.answers = false});
  const auto start = std::chrono::steady_clock::now();
  auto read = reader.read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error(), "Unable to access clipboard");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  watcher.tick();
  EXPECT_TRUE(copied().empty());
}

// An owner that sends its text a piece at a time, as slowly as it likes.
TEST_F(ClipboardTest, ATricklingOwnerGetsOneDeadlineForTheWholeRead) {
  {
    SelectionOwner trickle(Targets{{"UTF8_STRING", std::string(200, 't')}},
                           {.incremental_chunk = 1, .piece_delay = 100ms});
    // The whole text takes 20 s to come: one deadline, not one per piece.
    auto read = reader.read();
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), "Unable to access clipboard");
    watcher.tick();
    EXPECT_TRUE(copied().empty());
  }
  // The abandoned transfer cannot spill into the next one.
  xclip.copy("after the trickle");
  watcher.tick();
  EXPECT_EQ(copied(), std::vector<std::string>{"after the trickle"});
}

// Whatever an owner answers, the reader answers text, nothing, or an error.
TEST_F(ClipboardTest, HostileAnswersNeverPassForText) {
  using Raw = testing::RawSelectionAnswer;
  auto longs = [](std::vector<long> items) {
    return std::string(reinterpret_cast<const char*>(items.data()), items.size() * sizeof(long));
  };
  struct Case {
    const char* what;
    std::map<std::string, Raw> answers;
    Expected<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"targets as bytes", {{"TARGETS", Raw{"ATOM", 8, "\xff\xff\xff\xff\x01"}}}, "text"},
      {"targets as shorts", {{"TARGETS", Raw{"ATOM", 16, "\xff\xff"}}}, "text"},
      {"targets of another type", {{"TARGETS", Raw{"STRING", 8, "UTF8_STRING"}}}, "text"},
      {"targets of garbage atoms", {{"TARGETS", Raw{"ATOM", 32, longs({-1, 0, 0x7fffffff})}}}, ""},
      {"text as longs", {{"UTF8_STRING", Raw{"UTF8_STRING", 32, longs({0x41414141})}}}, ""},
      {"text as shorts", {{"UTF8_STRING", Raw{"UTF8_STRING", 16, "AB"}}}, ""},
      {"pieces announced beyond every limit",
       {{"UTF8_STRING", Raw{"INCR", 32, longs({0xffffffffL})}}},
       fail("Clipboard text is too large (more than 4194304 bytes)")},
      {"pieces announced with no size", {{"UTF8_STRING", Raw{"INCR", 32, ""}}}, "text"},
      {"pieces announced as bytes", {{"UTF8_STRING", Raw{"INCR", 8, "\xff"}}}, "text"},
      {"a secret hint as longs",
       {{"x-kde-passwordManagerHint", Raw{"STRING", 32, longs({0x72636573})}}},
       "text"},
  };
  for (const auto& c : cases) {
    SelectionOwner owner(Targets{{"UTF8_STRING", "text"}, {"x-kde-passwordManagerHint", "no"}},
                         {.incremental_chunk = 2, .raw_answers = c.answers});
    auto read = reader.read();
    if (c.expected) {
      ASSERT_TRUE(read) << c.what << ": " << read.error();
      EXPECT_EQ(read->text, *c.expected) << c.what;
    } else {
      ASSERT_FALSE(read) << c.what;
      EXPECT_EQ(read.error(), c.expected.error()) << c.what;
    }
  }
}

// The watcher on its own thread, asleep until the clipboard changes hands.
TEST_F(ClipboardTest, TheWatcherThreadReportsEachNewCopy) {
  ServiceThread watching = start_clipboard_watcher(app);
  for (const std::string text : {"first copy", "second copy", "  third copy\n"}) {
    xclip.copy(text);
    EXPECT_TRUE(testing::wait_until([&] {
      const auto texts = copied();
      return !texts.empty() && texts.back() == trim_unicode(text);
    })) << text;
  }
  SelectionOwner secret(
      Targets{{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
  ASSERT_TRUE(testing::wait_until([&] { return secret.requests() == 2; }));
  xclip.copy("after the secret");
  EXPECT_TRUE(testing::wait_until([&] { return copied().back() == "after the secret"; }));
  // Each copy once, the secret never; whatever was there at the start may come first.
  const auto texts = copied();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(texts.end() - 4, texts.end()),
      (std::vector<std::string>{"first copy", "second copy", "third copy", "after the secret"}));
}

// The page's own read: on a thread of its own, never on the main loop.
class ClipboardReadTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  // The main loop runs while the read waits, as it does in the program.
  Expected<std::string> read_text() {
    std::atomic<bool> answered{false};
    Expected<std::string> result = fail("no answer");
    reads.read([&](Expected<std::string> text) {
      result = std::move(text);
      answered = true;
    });
    EXPECT_TRUE(
        testing::run_main_loop_until([&] { return answered.load(); }, pelko::testing::kDeadline));
    return result;
  }

  ClipboardReads reads;
};

TEST_F(ClipboardReadTest, TextExactlyAsFound) {
  xclip.copy("  padded \xF0\x9F\x90\xB1 text \n");
  EXPECT_EQ(read_text(), "  padded \xF0\x9F\x90\xB1 text \n");
}

TEST_F(ClipboardReadTest, NoTextOnTheClipboardIsTheEmptyText) {
  xclip.copy(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  EXPECT_EQ(read_text(), "");
}

TEST_F(ClipboardReadTest, TextMarkedSecretIsStillThePagesToRead) {
  SelectionOwner secret(
      Targets{{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
  EXPECT_EQ(read_text(), "hunter2");
}

TEST_F(ClipboardReadTest, OurOwnClipboardIsAnsweredWithoutWaitingOnItself) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "copied by the page", -1);
  EXPECT_EQ(read_text(), "copied by the page");
}

TEST_F(ClipboardReadTest, AnOwnerThatNeverAnswersIsRejected) {
  SelectionOwner silent(Targets{{"UTF8_STRING", "x"}}, {.answers = false});
  auto text = read_text();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Unable to access clipboard");
}

// A transfer, however large, is no work for the main loop: the read is
// answered while the main loop does not run at all.
TEST_F(ClipboardReadTest, AReadNeedsNoMainLoop) {
  std::string large;
  while (large.size() < 900 * 1024)
    large += "a line of a large text\n";
  SelectionOwner owner(Targets{{"UTF8_STRING", large}}, {.incremental_chunk = 64 * 1024});
  std::promise<Expected<std::string>> answer;
  reads.read([&](Expected<std::string> text) { answer.set_value(std::move(text)); });
  auto done = answer.get_future();
  ASSERT_EQ(done.wait_for(pelko::testing::kDeadline), std::future_status::ready);
  EXPECT_EQ(done.get(), large);
}

// The page is told, in words, that the text is too large: never a part of it
// passed off as the whole, and never a wait on the transfer of the rest.
TEST_F(ClipboardReadTest, TextOverTheLimitIsRefusedByName) {
  const std::string too_large = "Clipboard text is too large (more than 1048576 bytes)";
  struct Case {
    const char* what;
    std::size_t size;
    std::size_t chunk;
    Expected<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"exactly the limit, in pieces", kMaxClipboardReadBytes, 256 * 1024,
       std::string(kMaxClipboardReadBytes, 'x')},
      {"one byte over, in pieces", kMaxClipboardReadBytes + 1, 256 * 1024, fail(too_large)},
      {"one byte over, at once", kMaxClipboardReadBytes + 1, 0, fail(too_large)},
      {"twenty megabytes", 20 * 1024 * 1024, 1024 * 1024, fail(too_large)},
  };
  for (const auto& c : cases) {
    SelectionOwner owner(Targets{{"UTF8_STRING", std::string(c.size, 'x')}},
                         {.incremental_chunk = c.chunk});
    EXPECT_EQ(read_text(), c.expected) << c.what;
  }
}

// The server drops the reading thread's connection in the middle of a read:
// that thread is parked for good, and later calls are refused instead of
// waiting for ever behind it.
TEST_F(ClipboardReadTest, AReaderThatLostItsConnectionRefusesAtOnce) {
  ClipboardReads quick({.deadline = 100ms, .max_bytes = 1024, .read_secrets = true});
  SelectionOwner silent(Targets{{"UTF8_STRING", "x"}}, {.answers = false});
  quick.read([](Expected<std::string>) {});
  ASSERT_TRUE(testing::run_main_loop_until([&] { return silent.requests() > 0; },
                                           pelko::testing::kDeadline));
  {
    testing::X11Probe killer;
    XKillClient(killer.display(), silent.last_requestor());
    XSync(killer.display(), False);
  }
  const auto refused_at_once = [&] {
    std::optional<Expected<std::string>> answer;
    quick.read([&](Expected<std::string> text) { answer = std::move(text); });
    return answer.has_value() && !*answer && answer->error() == "Unable to access clipboard";
  };
  EXPECT_TRUE(testing::run_main_loop_until(refused_at_once, pelko::testing::kDeadline));
  // The program's own reads are untouched.
  xclip.copy("still read");
  EXPECT_EQ(read_text(), "still read");
}

TEST_F(ClipboardReadTest, TheCommandAnswersTheTextOrTheReason) {
  commands::IpcDispatcher dispatcher{
      shell::command_table(testing::shell_states(std::make_shared<testing::FakeDesktop>()))};
  auto call = [&] {
    std::atomic<bool> answered{false};
    std::string answer;
    framework::Invocation invocation{"tools_read_clipboard", Json::object(),
                                     framework::Responder([&](bool ok, std::string body) {
                                       answer = (ok ? "ok " : "rejected ") + body;
                                       answered = true;
                                     })};
    EXPECT_TRUE(dispatcher(app, invocation));
    EXPECT_TRUE(
        testing::run_main_loop_until([&] { return answered.load(); }, pelko::testing::kDeadline));
    return answer;
  };
  xclip.copy("via the command");
  EXPECT_EQ(call(), R"(ok "via the command")");
  SelectionOwner huge(Targets{{"UTF8_STRING", std::string(16 * 1024 * 1024, 'h')}},
                      {.incremental_chunk = 1024 * 1024});
  EXPECT_EQ(call(), "rejected Clipboard text is too large (more than 1048576 bytes)");
}

}  // namespace
}  // namespace pelko::clipboard
