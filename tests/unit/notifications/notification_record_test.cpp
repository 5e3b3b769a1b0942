// The JSON form of AppNotification and NotificationAction.
#include <gtest/gtest.h>

#include "notifications/notification_record.hpp"

namespace pelko::notifications {
namespace {

// Compares the whole dumped text, so the order of the keys and the nulls are held as well as the
// values. A parsed comparison would let a reordered or left-out key pass.
TEST(NotificationJson, WritesEveryKeyInOrderWithNullForAbsentValues) {
  // The optional fields are not named here, so they start absent; the dump below has to write each
  // of them as null instead of dropping its key.
  AppNotification bare{
      .id = "7", .title = "Hi", .text = "", .priority = "normal", .timestamp = 1700000000};
  EXPECT_EQ(Json(bare).dump(),
            R"({"id":"7","title":"Hi","text":"","app_name":null,"app_icon":null,"aumid":null,)"
            R"("target":null,"priority":"normal","actions":null,"timestamp":1700000000})");

  // A copy of the bare record with only the five optional fields filled, so the two dumps differ
  // just where a null turns into a value.
  AppNotification full = bare;
  full.app_name = "Mail";
  full.app_icon = "data:image/bmp;base64,AA==";
  full.aumid = "mail.desktop";
  full.target = "inbox";
  // The empty braces leave the second action's primary absent. It is written as null, which is not
  // the same as false.
  full.actions = std::vector<NotificationAction>{{"open", "Open", true}, {"later", "Later", {}}};
  EXPECT_EQ(Json(full).dump(),
            R"({"id":"7","title":"Hi","text":"","app_name":"Mail",)"
            R"("app_icon":"data:image/bmp;base64,AA==","aumid":"mail.desktop","target":"inbox",)"
            R"("priority":"normal","actions":[{"id":"open","label":"Open","primary":true},)"
            R"({"id":"later","label":"Later","primary":null}],"timestamp":1700000000})");

  // What is written reads back as the same record.
  EXPECT_EQ(decode_json<AppNotification>(Json(full)), full);
  // The nulls have to read back as absent values, or the records would not compare equal.
  EXPECT_EQ(decode_json<AppNotification>(Json(bare)), bare);
}

// One document and the exact error text its reading must give. The members are pointers to string
// literals, which live as long as the program.
struct ReadCase {
  const char* name;
  const char* json;
  const char* error;  // empty: reads
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase. A failed case then prints its name instead of raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << c.name;
}

class NotificationRead : public ::testing::TestWithParam<ReadCase> {};

// Runs once for each row below: an empty error means the document must read, and otherwise the
// text must match in full.
TEST_P(NotificationRead, AnswersTheRecordOrTheFirstError) {
  const ReadCase& c = GetParam();
  auto read = decode_json<AppNotification>(Json::parse(c.json));
  // The conversion to std::string makes this a comparison of text; two const char pointers would
  // compare by address.
  if (std::string(c.error).empty()) {
    // The streamed message is evaluated only when the check fails, so error() is not called on a
    // result that holds a value.
    EXPECT_TRUE(read.has_value()) << read.error();
  } else {
    // Stops the case here if a record was read, since error() needs a failed result.
    ASSERT_FALSE(read.has_value());
    EXPECT_EQ(read.error(), c.error);
  }
}

// A macro and not a constant, so that it joins the neighbouring literals at compile time. It holds
// the five required keys without braces, which lets a case put further keys in front.
#define MINIMAL R"("id":"1","title":"t","text":"b","priority":"urgent","timestamp":5)"

// A record may come as an object or as an array of its ten values in key order. 1e3 is refused
// although it is a whole number, because the parser takes it as floating point. The names must be
// unique and made of letters, digits and underscores, as GoogleTest builds test names from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, NotificationRead,
    ::testing::Values(
        ReadCase{"minimal_object", "{" MINIMAL "}", ""},
        ReadCase{"unknown_key_skipped", R"({"colour":"red",)" MINIMAL "}", ""},
        ReadCase{
            "nulls_for_optionals",
            R"({"app_name":null,"app_icon":null,"aumid":null,"target":null,"actions":null,)" MINIMAL
            "}",
            ""},
        ReadCase{"missing_priority", R"({"id":"1","title":"t","text":"b","timestamp":5})",
                 "missing field `priority`"},
        ReadCase{"missing_id", R"({"title":"t","text":"b","priority":"x","timestamp":5})",
                 "missing field `id`"},
        ReadCase{"negative_timestamp",
                 R"({"id":"1","title":"t","text":"b","priority":"urgent","timestamp":-1})",
                 "invalid value: integer `-1`, expected u64"},
        ReadCase{"fractional_timestamp",
                 R"({"id":"1","title":"t","text":"b","priority":"urgent","timestamp":1.5})",
                 "invalid type: floating point `1.5`, expected u64"},
        ReadCase{"exponent_timestamp",
                 R"({"id":"1","title":"t","text":"b","priority":"urgent","timestamp":1e3})",
                 "invalid type: floating point `1000.0`, expected u64"},
        ReadCase{"title_not_text",
                 R"({"id":"1","title":5,"text":"b","priority":"urgent","timestamp":5})",
                 "invalid type: integer `5`, expected a string"},
        ReadCase{"array_of_ten", R"(["1","t","b",null,null,null,null,"normal",null,5])", ""},
        ReadCase{"array_of_nine", R"(["1","t","b",null,null,null,null,"normal",null])",
                 "invalid length 9, expected struct AppNotification with 10 elements"},
        ReadCase{"array_of_eleven", R"(["1","t","b",null,null,null,null,"normal",null,5,0])",
                 "invalid length 11, expected fewer elements in array"},
        ReadCase{"not_a_record", R"("hello")",
                 "invalid type: string \"hello\", expected struct AppNotification"},
        ReadCase{"null_record", "null",
                 "invalid type: unit value, expected struct AppNotification"},
        ReadCase{"action_without_primary", R"({"actions":[{"id":"a","label":"A"}],)" MINIMAL "}",
                 ""},
        ReadCase{"action_as_array", R"({"actions":[["a","A",false]],)" MINIMAL "}", ""},
        ReadCase{"actions_as_object", R"({"actions":{"id":"a","label":"A"},)" MINIMAL "}",
                 "invalid type: map, expected a sequence"},
        ReadCase{"action_array_too_short", R"({"actions":[["a","A"]],)" MINIMAL "}",
                 "invalid length 2, expected struct NotificationAction with 3 elements"},
        ReadCase{"action_not_a_record", R"({"actions":[7],)" MINIMAL "}",
                 "invalid type: integer `7`, expected struct NotificationAction"},
        ReadCase{"primary_not_boolean",
                 R"({"actions":[{"id":"a","label":"A","primary":"yes"}],)" MINIMAL "}",
                 "invalid type: string \"yes\", expected a boolean"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the object form may leave primary out: the two-element array in the table above is refused.
// Here the missing key must come out as nullopt and not as false.
TEST(NotificationJson, ActionReadFromObjectKeepsAbsentPrimaryAbsent) {
  auto read = decode_json<AppNotification>(
      Json::parse(R"({"actions":[{"id":"a","label":"A"}],)" MINIMAL "}"));
  ASSERT_TRUE(read.has_value());
  ASSERT_TRUE(read->actions.has_value());
  EXPECT_EQ(*read->actions, (std::vector<NotificationAction>{{"a", "A", std::nullopt}}));
}

}  // namespace
}  // namespace pelko::notifications
