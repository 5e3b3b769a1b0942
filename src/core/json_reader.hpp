#pragma once
// Decoding of command arguments and records from JSON with stable messages:
//   invalid type: string "a", expected struct HitRect
//   invalid value: integer `256`, expected u8
//   missing field `height`
//   invalid length 3, expected struct HitRect with 4 elements
//   duplicate field `id`
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/expected.hpp"
#include "core/json.hpp"

namespace pelko {

// How a value shows up in a message: `string "a"`, "integer `5`",
// "floating point `1.5`", "boolean `true`", "unit value", "sequence", "map".
std::string describe_json_value(const Json& value);

std::string invalid_type_text(const Json& value, std::string_view expected);
std::string invalid_value_text(const Json& value, std::string_view expected);
std::string duplicate_field_text(std::string_view key);

template <class T>
struct JsonDecoder;  // specialised below and by record types

template <class T>
Expected<T> decode_json(const Json& value) {
  return JsonDecoder<T>::decode(value);
}

template <>
struct JsonDecoder<bool> {
  static Expected<bool> decode(const Json& value) {
    if (!value.is_boolean()) return fail(invalid_type_text(value, "a boolean"));
    return value.get<bool>();
  }
};

template <>
struct JsonDecoder<std::string> {
  static Expected<std::string> decode(const Json& value) {
    if (!value.is_string()) return fail(invalid_type_text(value, "a string"));
    return value.get<std::string>();
  }
};

template <>
struct JsonDecoder<double> {
  static Expected<double> decode(const Json& value) {
    if (!value.is_number()) return fail(invalid_type_text(value, "f64"));
    return value.get<double>();
  }
};

template <class T>
concept JsonInteger = std::is_integral_v<T> && !std::is_same_v<T, bool>;

template <JsonInteger Int>
struct JsonDecoder<Int> {
  static constexpr std::string_view name() {
    if constexpr (std::is_same_v<Int, std::uint8_t>) return "u8";
    if constexpr (std::is_same_v<Int, std::uint16_t>) return "u16";
    if constexpr (std::is_same_v<Int, std::uint32_t>) return "u32";
    if constexpr (std::is_same_v<Int, std::uint64_t>) return "u64";
    if constexpr (std::is_same_v<Int, std::int32_t>) return "i32";
    if constexpr (std::is_same_v<Int, std::int64_t>) return "i64";
    return "an integer";
  }
  static Expected<Int> decode(const Json& value) {
    if (value.is_number_unsigned()) {
      auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
        return fail(invalid_value_text(value, name()));
      }
      return static_cast<Int>(number);
    }
    if (value.is_number_integer()) {
      auto number = value.get<std::int64_t>();
      if constexpr (std::is_unsigned_v<Int>) {
        return fail(invalid_value_text(value, name()));
      } else {
        if (number < std::numeric_limits<Int>::min() || number > std::numeric_limits<Int>::max()) {
          return fail(invalid_value_text(value, name()));
        }
        return static_cast<Int>(number);
      }
    }
    return fail(invalid_type_text(value, name()));
  }
};

template <class T>
struct JsonDecoder<std::optional<T>> {
  static Expected<std::optional<T>> decode(const Json& value) {
    if (value.is_null()) return std::optional<T>{};
    auto inner = decode_json<T>(value);
    if (!inner) return fail(inner.error());
    return std::optional<T>(std::move(*inner));
  }
};

template <class T>
struct JsonDecoder<std::vector<T>> {
  static Expected<std::vector<T>> decode(const Json& value) {
    if (!value.is_array()) return fail(invalid_type_text(value, "a sequence"));
    std::vector<T> out;
    out.reserve(value.size());
    for (const auto& element : value) {
      auto item = decode_json<T>(element);
      if (!item) return fail(item.error());
      out.push_back(std::move(*item));
    }
    return out;
  }
};

namespace detail {
template <class U>
inline constexpr bool is_optional = false;
template <class U>
inline constexpr bool is_optional<std::optional<U>> = true;
}  // namespace detail

// Reads a record from an object (fields by key, others ignored) or from an
// array holding exactly the fields in declared order. Call field<T>() once per
// field, in declared order.
class StructReader {
 public:
  // struct_name is the bare record name ("HitRect").
  StructReader(const Json& value, std::string_view struct_name, std::size_t field_count);

  // The shape error (wrong type or array length), if any; check before fields.
  const std::optional<std::string>& shape_error() const { return shape_error_; }

  template <class T>
  Expected<T> field(std::string_view key) {
    const Json* element = next(key);
    if (element == nullptr) {
      if constexpr (detail::is_optional<T>) {
        return T{};
      } else {
        return fail("missing field `" + std::string(key) + "`");
      }
    }
    return decode_json<T>(*element);
  }

 private:
  const Json* next(std::string_view key);

  const Json& value_;
  std::size_t index_ = 0;
  std::optional<std::string> shape_error_;
};

// StructReader for decoders that fill a record field by field and stop at
// the first error:
//   RecordReader reader(value, "HitRect", 4);
//   reader.read("x", rect.x).read("y", rect.y)...;
//   if (reader.error()) return fail(*reader.error());
class RecordReader {
 public:
  RecordReader(const Json& value, std::string_view struct_name, std::size_t field_count)
      : reader_(value, struct_name, field_count), error_(reader_.shape_error()) {}

  template <class T>
  RecordReader& read(std::string_view key, T& out) {
    if (error_) return *this;
    auto value = reader_.field<T>(key);
    if (value) {
      out = std::move(*value);
    } else {
      error_ = std::move(value.error());
    }
    return *this;
  }

  const std::optional<std::string>& error() const { return error_; }

 private:
  StructReader reader_;
  std::optional<std::string> error_;
};

}  // namespace pelko
