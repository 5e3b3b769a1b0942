// One bad command or event never ends the program: what escapes is reported
// and turned into a rejected call or a dropped event.
#include "framework/entry_guard.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "fakes/fake_host.hpp"
#include "fakes/fake_window.hpp"
#include "framework/app.hpp"

namespace pelko::framework {
namespace {

// Runs handlers, window event hooks and C callbacks that throw, and checks that the caller carries
// on while each escape is reported. The fixture installs a panic hook that collects messages in
// `reports`, and `call` turns one command into the answer its responder received. Tests compare
// the answers or delivery counts with `reports`, which accumulates over a whole test, so its
// expected contents follow the order of the calls.
struct Answer {
  bool ok = false;
  std::string body;
};

class EntryGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook captures this fixture, so TearDown has to clear it before the fixture is destroyed.
    // A panic without a message is recorded as an empty string, which keeps it countable.
    set_panic_hook([this](const PanicInfo& info) { reports.push_back(info.message.value_or("")); });
  }
  void TearDown() override { set_panic_hook({}); }

  // Only an answer given before serve_call returns is seen, because the responder writes into a
  // local. No answer comes back as nullopt.
  std::optional<Answer> call(const CommandHandler& handler, const std::string& command) {
    std::optional<Answer> answer;
    serve_call(handler, app,
               Invocation{command, Json::object(), Responder([&](bool ok, std::string body) {
                            // A later answer would overwrite the first, so a rejection sent after
                            // a resolve would show up as `ok` being false.
                            answer = Answer{ok, std::move(body)};
                          })});
    return answer;
  }

  std::vector<std::string> reports;
  std::pair<AppHandle, std::shared_ptr<testing::FakeHost>> fake = testing::make_fake_app();
  // Refers into `fake`, so it must be declared after it: members are initialised in declaration
  // order.
  AppHandle& app = fake.first;
};

TEST_F(EntryGuardTest, ACommandThatThrowsIsRejectedAndTheNextOneIsServed) {
  const CommandHandler handler = [](const AppHandle&, Invocation& invocation) {
    if (invocation.command == "throws") throw std::runtime_error("index out of range");
    // An int is no std::exception and has no what(), hence "unknown error" in the answer and an
    // empty entry in `reports`.
    if (invocation.command == "throws_text") throw 42;
    if (invocation.command == "answers_then_throws") {
      invocation.responder.resolve(true);
      throw std::logic_error("after the answer");
    }
    if (invocation.command != "works") return false;
    invocation.responder.resolve(1);
    return true;
  };
  auto failed = call(handler, "throws");
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->ok);
  EXPECT_EQ(failed->body, "command `throws` failed: index out of range");
  EXPECT_EQ(call(handler, "throws_text")->body, "command `throws_text` failed: unknown error");
  auto answered = call(handler, "answers_then_throws");
  EXPECT_TRUE(answered->ok) << "the first answer stands";
  EXPECT_EQ(reports, (std::vector<std::string>{"index out of range", "", "after the answer"}));

  EXPECT_EQ(call(handler, "works")->body, "1");
  EXPECT_EQ(call(handler, "unknown")->body, "command `unknown` not found");
  EXPECT_EQ(call(nullptr, "any")->body, "command `any` not found");
}

TEST_F(EntryGuardTest, AWindowEventHookThatThrowsDropsOnlyThatEvent) {
  testing::FakeWindow window;
  int delivered = 0;
  const WindowEventHandler hook = [&](const AppHandle&, Window&, const WindowEvent& event) {
    if (std::holds_alternative<DragLeft>(event)) throw std::runtime_error("bad event");
    ++delivered;
  };
  deliver_window_event(hook, app, window, DragEntered{{"/a"}});
  deliver_window_event(hook, app, window, DragLeft{});
  deliver_window_event(hook, app, window, FilesDropped{{"/a"}});
  // A null hook is accepted: this call adds neither to `delivered` nor to `reports`.
  deliver_window_event(nullptr, app, window, DragLeft{});
  EXPECT_EQ(delivered, 2);
  EXPECT_EQ(reports, std::vector<std::string>{"bad event"});
}

// What GTK and GLib call: a throwing callback answers its result's zero.
gboolean throwing_source(gpointer) {
  throw std::runtime_error("in a source");
}
void throwing_signal(int* calls) {
  // Counted before the throw, so the test can tell that the callback really ran both times.
  ++*calls;
  throw std::bad_alloc();
}

TEST_F(EntryGuardTest, CallbacksHandedToCDropWhatEscapes) {
  EXPECT_EQ(guarded<&throwing_source>(nullptr), FALSE);
  int calls = 0;
  guarded<&throwing_signal>(&calls);
  guarded<&throwing_signal>(&calls);
  EXPECT_EQ(calls, 2);
  // One report from the source and two from the signal.
  EXPECT_EQ(reports.size(), 3u);
  // The operand of noexcept is not evaluated, so this adds no fourth report.
  static_assert(noexcept(guarded<&throwing_source>(nullptr)));
}

}  // namespace
}  // namespace pelko::framework
