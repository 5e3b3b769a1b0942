// The clipboard watcher and the page's clipboard read against real owners of
// the X CLIPBOARD selection: xclip, and a small owner of our own where a
// test needs control of the targets or of the answers.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <fstream>

#include "fakes/fake_host.hpp"
#include "platform/x11/clipboard_reader.hpp"
#include "platform/x11/display.hpp"
#include "shell/clipboard_read.hpp"
#include "shell/clipboard_watcher.hpp"
#include "shell/ipc_dispatcher.hpp"
#include "support/bus_service.hpp"
#include "support/child_process.hpp"
#include "support/selection_owner.hpp"

namespace pelko::shell {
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
    // Remembered before the new xclip starts, because the loop below can only recognise the
    // handover by an owner window that differs from this one.
    const ::Window before = clipboard_owner(display);
    // The stream is a temporary, closed at the end of this statement, so the file is complete on
    // disk before xclip is started on it.
    std::ofstream(input_.path() / "data", std::ios::binary) << data;
    auto next = std::make_unique<testing::ChildProcess>(
        std::vector<std::string>{"/usr/bin/xclip", "-quiet", "-selection", "clipboard", "-t",
                                 target, "-i", (input_.path() / "data").string()});
    // The one before stays until then, so the server cannot hand its window
    // id to the new one.
    for (int i = 0; i < 500; ++i) {
      const ::Window now = clipboard_owner(display);
      // None is ruled out as well as the old id, since the selection can be without an owner for a
      // moment. With 500 rounds of 10 ms the wait gives up after about 5 s.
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
  // Gives the whole history of reported texts, not just the latest, so the expected lists in the
  // tests grow from step to step.
  std::vector<std::string> copied() {
    std::vector<std::string> texts;
    for (const auto& event : host->events_named("clipboard-copied"))
      texts.push_back(event.payload.get<std::string>());
    return texts;
  }

  std::shared_ptr<testing::FakeHost> host = std::make_shared<testing::FakeHost>();
  framework::AppHandle app{host, std::make_shared<framework::ManagedState>()};
  platform::x11::ClipboardReader reader{platform::x11::thread_display(), 1000ms};
  // The watcher reads through the fixture's own reader, so ticks and direct reads share whatever
  // that reader remembers. Being declared after the reader, the watcher is also destroyed before
  // it.
  ClipboardWatcher watcher{app, [this] { return reader.read(); }};
  Xclip xclip;
};

TEST_F(ClipboardTest, WatcherReportsNewTextOnce) {
  // The limit counts bytes and is inclusive: a text of exactly kMaxCopiedTextBytes is reported,
  // one byte more is not.
  const std::string one_over(kMaxCopiedTextBytes + 1, 'b');
  const std::string exactly(kMaxCopiedTextBytes, 'a');
  // Each step pairs a text to copy with the full list of events expected so far. "  hello \n" adds
  // nothing because it trims to the "hello" already reported. The "hello" after the oversized text
  // adds nothing either, so a skipped text must not replace the remembered one.
  const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
      {"hello", {"hello"}},          {"hello", {"hello"}},
      {"  hello \n", {"hello"}},     {one_over, {"hello"}},
      {"hello", {"hello"}},          {" \n\t  ", {"hello"}},
      {exactly, {"hello", exactly}}, {"w\xC3\xB6rld", {"hello", exactly, "w\xC3\xB6rld"}},
  };
  for (const auto& [text, expected] : steps) {
    xclip.copy(text);
    watcher.tick();
    // Cut to 20 bytes, or the texts at the size limit would flood the failure message.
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
  // The same text as the secret one, on purpose: it is reported now, which shows that the skipped
  // copy was not remembered as already seen.
  SelectionOwner plain(Targets{{"UTF8_STRING", "hunter2"}});
  watcher.tick();
  EXPECT_EQ(copied(), std::vector<std::string>{"hunter2"});
}

TEST_F(ClipboardTest, ReaderAsksAgainOnlyWhenTheOwnerChanged) {
  SelectionOwner owner(Targets{{"UTF8_STRING", "same"}});
  ASSERT_EQ(reader.read()->text, "same");
  // Taken after the first read, so it already holds whatever that read cost; an unchanged count
  // later means the second read did not go to the owner.
  const int asked = owner.requests();
  ASSERT_EQ(reader.read()->text, "same");
  EXPECT_EQ(owner.requests(), asked);

  xclip.copy("changed");
  EXPECT_EQ(reader.read()->text, "changed");
}

TEST_F(ClipboardTest, ReaderTakesLargeTextInPieces) {
  std::string large;
  // Numbered lines make a lost or swapped piece visible in the comparison. The two-byte character
  // matters because a cut every 4096 bytes may fall inside it, and the pieces must still join into
  // the same text.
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
  // The reader was built with 1000 ms, so 3 s leaves room for a slow machine and still fails a
  // read that hangs.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
  watcher.tick();
  EXPECT_TRUE(copied().empty());
}

// The page's own read runs through the toolkit on the main loop.
class ClipboardReadTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }
  // Turns the callback into a plain return value by running the main loop until the callback has
  // filled the result. After 10 s without one, the test fails and gets the error "no answer",
  // which differs from the error a silent owner must produce.
  Expected<std::string> read_text() {
    std::optional<Expected<std::string>> result;
    read_clipboard_text([&](Expected<std::string> text) { result = std::move(text); });
    EXPECT_TRUE(testing::run_main_loop_until([&] { return result.has_value(); }, 10s));
    return result.value_or(fail("no answer"));
  }
};

TEST_F(ClipboardReadTest, TextExactlyAsFound) {
  // The outer blanks must survive here, whereas the watcher trims what it reports.
  xclip.copy("  padded \xF0\x9F\x90\xB1 text \n");
  EXPECT_EQ(read_text(), "  padded \xF0\x9F\x90\xB1 text \n");
}

TEST_F(ClipboardReadTest, NoTextOnTheClipboardIsTheEmptyText) {
  // Only an image target is offered. That counts as a successful read of an empty text, not as an
  // error.
  xclip.copy(std::string("\x89PNG\r\n\x1a\n", 8), "image/png");
  EXPECT_EQ(read_text(), "");
}

TEST_F(ClipboardReadTest, OurOwnClipboardIsAnsweredWithoutWaitingOnItself) {
  // This process becomes the owner, so the request for the text is served by the same main loop
  // that wants it. A read that blocked the loop would wait for itself.
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), "copied by the page", -1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(read_text(), "copied by the page");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST_F(ClipboardReadTest, AnOwnerThatNeverAnswersIsRejected) {
  SelectionOwner silent(Targets{{"UTF8_STRING", "x"}}, {.answers = false});
  auto text = read_text();
  ASSERT_FALSE(text);
  EXPECT_EQ(text.error(), "Unable to access clipboard");
}

TEST_F(ClipboardReadTest, TheCommandAnswersFromTheMainLoop) {
  xclip.copy("via the command");
  IpcDispatcher dispatcher{ShellServices{}};
  std::optional<std::string> answer;
  framework::Invocation call{"tools_read_clipboard", Json::object(),
                             framework::Responder([&](bool ok, std::string body) {
                               answer = (ok ? "ok " : "rejected ") + body;
                             })};
  // True only says that the command was taken; the answer may come later through the responder,
  // hence the loop below.
  ASSERT_TRUE(dispatcher(app, call));
  EXPECT_TRUE(testing::run_main_loop_until([&] { return answer.has_value(); }, 10s));
  // The body is JSON, so the text arrives with its quotes.
  EXPECT_EQ(answer, R"(ok "via the command")");
}

}  // namespace
}  // namespace pelko::shell
