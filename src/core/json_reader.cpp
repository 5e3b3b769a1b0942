// Decoding JSON values into records, with the exact messages callers report.
#include "core/json_reader.hpp"

namespace pelko {

std::string describe_json_value(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "unit value";
    case Json::value_t::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case Json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case Json::value_t::string:
      // dump() adds the quotes and JSON escapes itself, which is why this case has no delimiters
      // of its own.
      return "string " + value.dump();
    case Json::value_t::array:
      return "sequence";
    case Json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

std::string invalid_type_text(const Json& value, std::string_view expected) {
  return "invalid type: " + describe_json_value(value) + ", expected " + std::string(expected);
}

std::string invalid_value_text(const Json& value, std::string_view expected) {
  return "invalid value: " + describe_json_value(value) + ", expected " + std::string(expected);
}

std::string duplicate_field_text(std::string_view key) {
  return "duplicate field `" + std::string(key) + "`";
}

// Only records a wrong shape and never throws, so the caller has to ask shape_error(). An array
// must have exactly field_count elements; an object passes with any keys, and a missing one shows
// up only when field() asks for it. The reader keeps a reference, so value must outlive it.
StructReader::StructReader(const Json& value, std::string_view struct_name, std::size_t field_count)
    : value_(value) {
  const std::string expected = "struct " + std::string(struct_name);
  if (value.is_array()) {
    if (value.size() < field_count) {
      shape_error_ = "invalid length " + std::to_string(value.size()) + ", expected " + expected +
                     " with " + std::to_string(field_count) + " elements";
    } else if (value.size() > field_count) {
      shape_error_ =
          "invalid length " + std::to_string(value.size()) + ", expected fewer elements in array";
    }
  } else if (!value.is_object()) {
    shape_error_ = invalid_type_text(value, expected);
  }
}

// In an array the key is ignored and each call takes the next element, so a field read out of
// order or twice would shift all later ones. In an object the order does not matter.
const Json* StructReader::next(std::string_view key) {
  if (value_.is_array()) {
    return index_ < value_.size() ? &value_[index_++] : nullptr;
  }
  auto found = value_.find(key);
  // A key that is present with null gives a pointer to that null, not nullptr: field() then
  // decodes it, and a bool reports a type error instead of a missing field.
  return found == value_.end() ? nullptr : &*found;
}

}  // namespace pelko
