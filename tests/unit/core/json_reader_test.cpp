// Decoding JSON with the exact messages, and the JSON the program writes.
#include "core/json_reader.hpp"

#include <gtest/gtest.h>

namespace pelko {
namespace {

struct Case {
  const char* json;
  std::string expected;  // "ok" or the error text
};

// Turns success and failure into one string so that a table can compare both. The text must be
// valid JSON, since Json::parse throws on anything else and only decoding errors come back as
// text.
template <class T>
std::string outcome(const char* text) {
  auto decoded = decode_json<T>(Json::parse(text));
  return decoded ? "ok" : decoded.error();
}

TEST(JsonReader, ScalarMessages) {
  // The two openings differ in meaning: "invalid type" is for a value of the wrong kind, "invalid
  // value" for an integer outside the target's range. So 256 for a u8 is an invalid value, while
  // 1.5 for an i64 is an invalid type. The i64 cases sit on the edge: the lowest value passes and
  // 9223372036854775808, one above the highest, is refused. A failing list element gives its own
  // message, without its position.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {outcome<std::string>("\"a\""), "ok"},
      {outcome<std::string>("5"), "invalid type: integer `5`, expected a string"},
      {outcome<bool>("null"), "invalid type: unit value, expected a boolean"},
      {outcome<bool>("\"true\""), "invalid type: string \"true\", expected a boolean"},
      {outcome<std::uint8_t>("255"), "ok"},
      {outcome<std::uint8_t>("256"), "invalid value: integer `256`, expected u8"},
      {outcome<std::uint8_t>("-1"), "invalid value: integer `-1`, expected u8"},
      {outcome<std::uint32_t>("-1"), "invalid value: integer `-1`, expected u32"},
      {outcome<std::int64_t>("1.5"), "invalid type: floating point `1.5`, expected i64"},
      {outcome<std::int64_t>("-9223372036854775808"), "ok"},
      {outcome<std::int64_t>("9223372036854775808"),
       "invalid value: integer `9223372036854775808`, expected i64"},
      {outcome<double>("3"), "ok"},
      {outcome<double>("true"), "invalid type: boolean `true`, expected f64"},
      {outcome<std::optional<bool>>("null"), "ok"},
      {outcome<std::optional<bool>>("1"), "invalid type: integer `1`, expected a boolean"},
      {outcome<std::vector<std::string>>("[\"a\", 1]"),
       "invalid type: integer `1`, expected a string"},
      {outcome<std::vector<std::string>>("{}"), "invalid type: map, expected a sequence"},
  };
  for (const auto& [actual, expected] : cases)
    EXPECT_EQ(actual, expected);
}

struct Pair {
  double a;
  std::optional<std::string> b;
};

// Shows the order a struct's decoder follows: the shape first, then the fields, returning at the
// first error. The reader is told only the number of fields, so for an array the calls to field
// have to come in the order of the elements, "a" before "b".
Expected<Pair> read_pair(const char* text) {
  const Json value = Json::parse(text);
  StructReader reader(value, "Pair", 2);
  if (reader.shape_error()) return fail(*reader.shape_error());
  auto a = reader.field<double>("a");
  if (!a) return fail(a.error());
  auto b = reader.field<std::optional<std::string>>("b");
  if (!b) return fail(b.error());
  return Pair{*a, *b};
}

TEST(JsonReader, StructsFromObjectsAndArrays) {
  // Objects and arrays differ in what may be left out. An object may lack the optional "b" and may
  // carry unknown keys, but an array must have exactly two elements, so [1] fails where [1, null]
  // passes.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {R"({"a": 1, "b": "x", "extra": 0})", "ok"},
      {R"({"a": 1})", "ok"},  // an absent optional field is none
      {R"({"b": "x"})", "missing field `a`"},
      {R"([1, null])", "ok"},
      {R"([1])", "invalid length 1, expected struct Pair with 2 elements"},
      {R"([1, "x", 3])", "invalid length 3, expected fewer elements in array"},
      {R"("a")", "invalid type: string \"a\", expected struct Pair"},
      {R"(null)", "invalid type: unit value, expected struct Pair"},
      {R"({"a": "1"})", "invalid type: string \"1\", expected f64"},
  };
  for (const auto& [text, expected] : cases) {
    auto pair = read_pair(text);
    EXPECT_EQ(pair ? "ok" : pair.error(), expected) << text;
  }
  // The table only looks at errors, so this checks that array elements land in the right fields.
  auto full = read_pair(R"([2.5, "x"])");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->a, 2.5);
  EXPECT_EQ(full->b, "x");
}

TEST(JsonWriting, FloatsKeepTheirPointAndKeysTheirOrder) {
  // The keys are set in an order that a sorted map would change to a, m, z. The value 1.0 must not
  // shrink to 1, while the integer 2 gets no point.
  Json record = Json::object();
  record["z"] = 1.0;
  record["a"] = nullptr;
  record["m"] = 2;
  EXPECT_EQ(record.dump(), R"({"z":1.0,"a":null,"m":2})");
}

}  // namespace
}  // namespace pelko
