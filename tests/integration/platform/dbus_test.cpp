// The services' D-Bus base on the sandbox's session bus: calls, their error
// texts, calls in parallel, and messages handed over from a filter.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/dbus/bus.hpp"
#include "platform/dbus/message_queue.hpp"
#include "support/bus_service.hpp"
#include "support/wait_until.hpp"

namespace pelko::platform::dbus {
namespace {

using std::chrono::milliseconds;
using ::testing::HasSubstr;

// Runs a small service on the session bus and calls it through the D-Bus base, checking replies,
// error texts, the order of parallel answers and the hand-over of signals through a MessageQueue.
// One handler serves the methods: Echo gives its text back, Slow answers late, and what is left
// fails with an access error. The fixture waits until the service owns its name before a test body
// runs, since a call made earlier would find no owner.
constexpr const char* kName = "org.pelko.Test.Echo";
constexpr const char* kPath = "/org/pelko/Test/Echo";
constexpr const char* kInterface = "org.pelko.Test.Echo";
// The interface name has to equal kInterface, and the argument types have to match what the
// handler reads and returns: a string each way for Echo, one unsigned 32-bit number for Ping.
constexpr const char* kXml = R"(<node><interface name="org.pelko.Test.Echo">
  <method name="Echo"><arg type="s" direction="in"/><arg type="s" direction="out"/></method>
  <method name="Broken"/>
  <method name="Slow"/>
  <signal name="Ping"><arg type="u"/></signal>
</interface></node>)";

struct Echo : ::testing::Test {
  testing::BusService service{kName, kPath, kXml,
                              [](const std::string&, const std::string& method,
                                 GVariant* parameters, GError** error) -> GVariant* {
                                if (method == "Echo") {
                                  const gchar* text = nullptr;
                                  // The & borrows the string from parameters without a copy, so
                                  // there is nothing to free; g_variant_new copies it into the
                                  // reply.
                                  g_variant_get(parameters, "(&s)", &text);
                                  return g_variant_new("(s)", text);
                                }
                                if (method == "Slow") {
                                  // Longer than the 50 ms that the timeout test allows, and short
                                  // enough not to hold up the tests that follow.
                                  std::this_thread::sleep_for(milliseconds(400));
                                  return g_variant_new("()");
                                }
                                // Reached by Broken. Returning null with the error set is what
                                // turns into an error reply for the caller.
                                g_set_error_literal(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED,
                                                    "It broke");
                                return nullptr;
                              }};
  Connection bus = *session_bus();

  void SetUp() override { ASSERT_TRUE(service.wait_until_owned(pelko::testing::kDeadline)); }

  MethodCall method(const char* name, GVariant* parameters = nullptr) {
    // g_variant_new gives a floating reference, which passes through sink before the call holds
    // it. The default nullptr is for methods without arguments.
    return {kName, kPath, kInterface, name, sink(parameters)};
  }
};

TEST_F(Echo, CallsAnswerTheirReplyOrOneErrorText) {
  auto reply =
      call(bus.get(), method("Echo", g_variant_new("(s)", "hello")), pelko::testing::kDeadline);
  ASSERT_TRUE(reply.has_value()) << reply.error();
  const gchar* text = nullptr;
  // The text points into the reply, so it is valid while reply lives.
  g_variant_get(reply->get(), "(&s)", &text);
  EXPECT_STREQ(text, "hello");

  // An error text is the message followed by the D-Bus error name in parentheses. The timeout
  // below keeps to the same form although the service never sent that error.
  EXPECT_EQ(call(bus.get(), method("Broken"), pelko::testing::kDeadline).error(),
            "It broke (org.freedesktop.DBus.Error.AccessDenied)");
  EXPECT_THAT(
      call(bus.get(), {"org.pelko.Test.Nobody", "/", "org.pelko.Test.Nobody", "Hi", nullptr},
           pelko::testing::kDeadline)
          .error(),
      HasSubstr("(org.freedesktop.DBus.Error.NameHasNoOwner)"));
  EXPECT_EQ(call(bus.get(), method("Slow"), milliseconds(50)).error(),
            "Timeout was reached (org.freedesktop.DBus.Error.NoReply)");
}

TEST_F(Echo, ParallelCallsAnswerInTheirOrder) {
  // Two failing calls sit between two good ones, so the checks show that an error stays in its own
  // place and does not stop or shift the others.
  std::vector<MethodCall> calls;
  calls.push_back(method("Echo", g_variant_new("(s)", "first")));
  calls.push_back(method("Broken"));
  calls.push_back({"org.pelko.Test.Nobody", "/", "org.pelko.Test.Nobody", "Hi", nullptr});
  calls.push_back(method("Echo", g_variant_new("(s)", "last")));
  auto replies = call_all(bus.get(), calls, pelko::testing::kDeadline);
  ASSERT_EQ(replies.size(), 4u);
  ASSERT_TRUE(replies[0] && replies[3]);
  EXPECT_STREQ(g_variant_get_string(g_variant_get_child_value(replies[0]->get(), 0), nullptr),
               "first");
  EXPECT_EQ(replies[1].error(), "It broke (org.freedesktop.DBus.Error.AccessDenied)");
  EXPECT_FALSE(replies[2].has_value());
  // No calls means no replies, not an error.
  EXPECT_TRUE(call_all(bus.get(), {}, milliseconds(10)).empty());

  auto names = list_names(bus.get(), pelko::testing::kDeadline);
  ASSERT_TRUE(names.has_value());
  EXPECT_THAT(*names, ::testing::Contains(kName));
}

TEST_F(Echo, AFilterHandsKeptMessagesOverAndDropsTheOldestWhenFull) {
  GDBusConnection* listener = testing::new_session_connection();
  ASSERT_NE(listener, nullptr);
  // There is room for two messages. The filter keeps incoming Ping signals alone, so other traffic
  // on this connection, such as the reply to AddMatch, takes up no place and does not disturb the
  // count of dropped ones.
  MessageQueue queue(2, [](GDBusMessage* message, bool incoming) {
    return incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_SIGNAL &&
           g_strcmp0(g_dbus_message_get_member(message), "Ping") == 0;
  });
  queue.attach(listener);
  // The bus delivers a broadcast signal to connections that asked for it. Waiting for the reply to
  // AddMatch makes sure that the rule is in force before the first Ping.
  const std::string rule =
      std::string("type='signal',member='Ping',interface='") + kInterface + "'";
  ASSERT_TRUE(call(listener,
                   {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "AddMatch", sink(g_variant_new("(s)", rule.c_str()))},
                   pelko::testing::kDeadline)
                  .has_value());

  // An empty queue gives nothing once the wait is over.
  EXPECT_EQ(queue.pop(milliseconds(10)), std::nullopt);
  for (guint i = 1; i <= 3; ++i)
    service.emit_signal("Ping", g_variant_new("(u)", i));
  const auto deadline = std::chrono::steady_clock::now() + pelko::testing::kDeadline;
  // Signals arrive on another thread, so the test waits for the drop before it pops: taking a
  // message out earlier would make room and nothing would be dropped.
  while (queue.dropped() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(queue.dropped(), 1u);
  // Three signals into two places: 1 is dropped as the oldest, then 2 and 3 come out in the order
  // they were sent.
  for (guint expected : {2u, 3u}) {
    auto message = queue.pop(pelko::testing::kDeadline);
    ASSERT_TRUE(message.has_value());
    guint value = 0;
    g_variant_get(g_dbus_message_get_body(message->get()), "(u)", &value);
    EXPECT_EQ(value, expected);
  }
  g_object_unref(listener);
}

}  // namespace
}  // namespace pelko::platform::dbus
