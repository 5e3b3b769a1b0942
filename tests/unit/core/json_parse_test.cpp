// Parsing outside JSON: what is read, what is refused, and the nesting bound.
#include "core/json_parse.hpp"

#include <gtest/gtest.h>

namespace pelko {
namespace {

// Writes all the openings and then all the closings, so two levels give "[[]]". An opening may
// itself hold several brackets: "{\"k\":[" with "]}" nests two deep per level, and the caller has
// to count that.
std::string nested(std::size_t levels, const char* open = "[", const char* close = "]") {
  std::string text;
  for (std::size_t i = 0; i < levels; ++i)
    text += open;
  for (std::size_t i = 0; i < levels; ++i)
    text += close;
  return text;
}

TEST(JsonParse, ReadsWhatTheStandardParserReads) {
  // 18446744073709551615 is the largest unsigned 64-bit integer, and the last text has blanks on
  // both sides of its value. The standard parser's own result serves as the expected value.
  for (const char* text : {R"({"a": [1, -2, 3.5, true, null, "x\u00e9"], "b": {"c": {}}})", "[]",
                           "\"text\"", "18446744073709551615", "  7  "}) {
    auto parsed = parse_json_checked(text);
    ASSERT_TRUE(parsed) << text << ": " << parsed.error();
    EXPECT_EQ(parsed->value, Json::parse(text)) << text;
    EXPECT_FALSE(parsed->duplicate);
  }
  // Keys keep the order they were written in.
  EXPECT_EQ(parse_json_checked(R"({"z": 1, "a": 2})")->value.dump(), R"({"z":1,"a":2})");
}

TEST(JsonParse, RefusesWhatIsNotOneJsonValue) {
  // The less obvious ones are "1 2", which holds a second value after a complete first one, and
  // the string with the byte FF, which is not valid UTF-8.
  for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "1 2", "\"\xff\"", "nul"}) {
    EXPECT_FALSE(parse_json_checked(text)) << text;
  }
}

TEST(JsonParse, NestingIsBounded) {
  EXPECT_TRUE(parse_json_checked(nested(kJsonMaxDepth)));
  // Each repetition opens an object and an array, so half the repetitions reach exactly the bound.
  // This shows that both kinds count towards the same depth.
  EXPECT_TRUE(parse_json_checked(nested(kJsonMaxDepth / 2, "{\"k\":[", "]}")));
  // These go one level too deep, very much too deep, twice too deep through mixed kinds, and too
  // deep inside an array that goes on afterwards. The last one shows that the nesting is reported
  // even when more elements follow it.
  for (const std::string& text :
       {nested(kJsonMaxDepth + 1), nested(100'000), nested(kJsonMaxDepth, "{\"k\":[", "]}"),
        "[" + nested(100'000) + ",1]"}) {
    auto parsed = parse_json_checked(text);
    ASSERT_FALSE(parsed) << text.size();
    // The bound is spelled out in this text, so the expectation has to follow when the bound
    // changes.
    EXPECT_EQ(parsed.error(), "nesting deeper than 256 levels");
  }
  // The second argument sets another bound for this call: four levels against three.
  EXPECT_FALSE(parse_json_checked(nested(4), 3));
}

TEST(JsonParse, AKeyGivenTwiceIsReportedWithWhereItIs) {
  // The path names the keys that lead to the object holding the repeated key. Array positions are
  // left out, so a repeat in the second element of "regions" has the path args, regions.
  struct Case {
    const char* text;
    std::string key;
    std::vector<std::string> path;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"id": 1, "id": 2})", "id", {}},
           {R"({"args": {"notif": {"id": "a", "title": "t", "id": "b"}}})",
            "id",
            {"args", "notif"}},
           {R"({"args": {"regions": [{"x": 1}, {"x": 1, "y": 2, "x": 3}]}})",
            "x",
            {"args", "regions"}},
           {R"([{"a": {}}, {"a": {"b": 1, "b": 1}}])", "b", {"a"}},
           // The first one found is the one reported.
           {R"({"a": 1, "b": {"c": 1, "c": 2}, "a": 2})", "c", {"b"}},
       }) {
    auto parsed = parse_json_checked(c.text);
    ASSERT_TRUE(parsed) << c.text;
    // A repeated key does not make the parse fail. The value is still returned and the repeat is
    // reported beside it, so a caller that cares has to look at both.
    ASSERT_TRUE(parsed->duplicate) << c.text;
    EXPECT_EQ(parsed->duplicate->key, c.key) << c.text;
    EXPECT_EQ(parsed->duplicate->path, c.path) << c.text;
  }
  // The same key in different objects is no duplicate.
  EXPECT_FALSE(
      parse_json_checked(R"({"a": {"id": 1}, "b": {"id": 1}, "id": [{"id": 2}]})")->duplicate);
}

TEST(JsonParse, ManyKeysInOneObject) {
  // The object stays open after the loop, so that the same 20,000 members can be closed as they
  // are or with one repeated key added.
  std::string text = "{";
  for (int i = 0; i < 20'000; ++i)
    text += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  auto parsed = parse_json_checked(text + "}");
  ASSERT_TRUE(parsed);
  EXPECT_EQ(parsed->value.size(), 20'000u);
  EXPECT_EQ(parsed->value["k19999"], 19'999);
  EXPECT_FALSE(parsed->duplicate);

  // The repeat comes at the very end and its first use near the start, so keys must be remembered
  // over the whole object.
  auto repeated = parse_json_checked(text + ",\"k123\":0}");
  ASSERT_TRUE(repeated && repeated->duplicate);
  EXPECT_EQ(repeated->duplicate->key, "k123");
}

}  // namespace
}  // namespace pelko
