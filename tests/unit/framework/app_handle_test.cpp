// Emitting events through the handle, and answering calls once.
#include "framework/app_handle.hpp"

#include <gtest/gtest.h>

#include "fakes/fake_host.hpp"
#include "framework/ipc.hpp"

namespace pelko::framework {
namespace {

TEST(Emit, NamesAreCheckedAndPayloadsSerialisedOnce) {
  // The app sends and the host records what arrives, so both ends of an emit can be checked
  // without a window.
  auto [app, host] = testing::make_fake_app();
  EXPECT_TRUE(app.emit("reminder:triggered", Json{{"id", 1}}));
  EXPECT_TRUE(app.emit("a-b/c_d:9", nullptr));
  for (const char* bad : {"", "has space", "quote\"", "ünicode", "semi;colon"}) {
    auto result = app.emit(bad, nullptr);
    ASSERT_FALSE(result) << bad;
    EXPECT_NE(result.error().find("invalid event name"), std::string::npos);
  }
  // Invalid UTF-8 in a payload is replaced rather than failing the event.
  EXPECT_TRUE(app.emit("text", std::string("a\xFF")));
  const auto events = host->events();
  // Only the three accepted events are there, so a refused name never reaches the host. That also
  // makes index 2 the text event.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].payload, "a\xEF\xBF\xBD");
}

TEST(Responder, AnswersOnceAndRejectsWhenDroppedUnanswered) {
  std::vector<std::pair<bool, std::string>> answers;
  {
    Responder responder([&](bool ok, std::string body) { answers.emplace_back(ok, body); });
    // Copies share one answer. The copy resolves first, so the later reject on the original does
    // nothing, and neither adds another answer when it goes out of scope.
    Responder copy = responder;
    copy.resolve(Json{{"a", 1.0}});
    responder.reject("late");
  }
  {
    Responder dropped([&](bool ok, std::string body) { answers.emplace_back(ok, body); });
  }
  // One answer comes from each block: the resolve from the first, and from the second the
  // rejection sent when the unanswered responder is destroyed.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::make_pair(true, std::string(R"({"a":1.0})")));
  EXPECT_FALSE(answers[1].first);
}

}  // namespace
}  // namespace pelko::framework
