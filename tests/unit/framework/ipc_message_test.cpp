// Reading the page's call messages, and the texts for refused ones.
#include "framework/ipc_message.hpp"

#include <gtest/gtest.h>

namespace pelko::framework {
namespace {

// Passes a message through both reading steps and flattens the result into one string, so that a
// table can cover success and failure alike. "refused" marks text that parse_ipc_message turned
// down, "rejected" a parsed message that take_ipc_call turned down, and a success reads as the
// command followed by its arguments as JSON. A separate test looks at the token alone.
std::string outcome(const std::string& text) {
  auto message = parse_ipc_message(text);
  if (!message) return "refused: " + message.error();
  auto call = take_ipc_call(*message);
  if (!call) return "rejected: " + call.error();
  return call->command + " " + call->args.dump();
}

TEST(IpcMessage, CallsAreTakenOrRefusedWithTheTextThePageGets) {
  // Balanced brackets 100,000 levels deep: well formed, so only the nesting can be the reason to
  // refuse it. It is tried both as the whole message and inside an argument.
  const std::string deep = std::string(100'000, '[') + std::string(100'000, ']');
  // Absent and null args both become {}, while an array is rejected. A repeated key inside the
  // arguments is reported with the top-level argument holding it, so a second `x` within a list
  // entry names `regions`; a repeated envelope key gets only the general text.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"t":"k","cmd":"get_power_status","args":{"a":[1,{"b":null}]}})",
       R"(get_power_status {"a":[1,{"b":null}]})"},
      {R"({"t":"k","cmd":"x"})", "x {}"},
      {R"({"t":"k","cmd":"x","args":null})", "x {}"},
      {R"({"t":"k","cmd":"x","args":[1]})",
       "rejected: invalid args for command `x`: expected an object"},
      {R"({"t":"k","args":{}})", "rejected: malformed IPC message"},
      {R"({"t":"k","cmd":7})", "rejected: malformed IPC message"},
      {"not json", "refused: malformed IPC message"},
      {"[1]", "refused: malformed IPC message"},
      {deep, "refused: malformed IPC message"},
      {R"({"t":"k","cmd":"set_hit_regions","args":{"windowLabel":"m","regions":)" + deep + "}}",
       "refused: malformed IPC message"},
      // A key twice: in a record, directly among the arguments, in the envelope.
      {R"({"t":"k","cmd":"push_notification","args":{"notif":{"id":"a","title":"t","id":"b"}}})",
       "rejected: invalid args `notif` for command `push_notification`: duplicate field `id`"},
      {R"({"t":"k","cmd":"set_app_mode","args":{"mode":"free","mode":"island"}})",
       "rejected: invalid args `mode` for command `set_app_mode`: duplicate field `mode`"},
      {R"({"t":"k","cmd":"set_hit_regions","args":{"regions":[{"x":1,"x":2}]}})",
       "rejected: invalid args `regions` for command `set_hit_regions`: duplicate field `x`"},
      {R"({"t":"k","cmd":"x","cmd":"y"})", "rejected: malformed IPC message"},
      {R"({"t":"k","cmd":"x","args":{},"args":{}})", "rejected: malformed IPC message"},
  };
  // The cut to 120 characters keeps the deeply nested inputs from flooding a failure's output.
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(outcome(text), expected) << text.substr(0, 120);
}

TEST(IpcMessage, TheTokenIsReadOnlyWhenItIsText) {
  // The pointer is used within the same statement, while the temporary message it came from is
  // still alive.
  EXPECT_EQ(*parse_ipc_message(R"({"t":"abc"})")->token(), "abc");
  EXPECT_EQ(parse_ipc_message(R"({"t":5})")->token(), nullptr);
  EXPECT_EQ(parse_ipc_message(R"({})")->token(), nullptr);
}

}  // namespace
}  // namespace pelko::framework
