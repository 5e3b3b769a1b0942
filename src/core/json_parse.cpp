// Parsing outside JSON with a bound on its nesting.
#include "core/json_parse.hpp"

#include <memory>
#include <unordered_set>
#include <utility>

namespace pelko {
namespace {

// Objects up to this size are searched key by key; bigger ones get an index,
// so a message with many keys costs linear time, not quadratic.
constexpr std::size_t kIndexFrom = 16;

// Builds the tree from the parser's events, refusing to open a container
// past the depth limit and checking each key against its object.
class TreeBuilder {
 public:
  using number_integer_t = Json::number_integer_t;
  using number_unsigned_t = Json::number_unsigned_t;
  using number_float_t = Json::number_float_t;
  using string_t = Json::string_t;
  using binary_t = Json::binary_t;

  explicit TreeBuilder(std::size_t max_depth) : max_depth_(max_depth) {}

  bool null() { return place(nullptr); }
  bool boolean(bool value) { return place(value); }
  bool number_integer(number_integer_t value) { return place(value); }
  bool number_unsigned(number_unsigned_t value) { return place(value); }
  bool number_float(number_float_t value, const string_t&) { return place(value); }
  bool string(string_t& value) { return place(std::move(value)); }
  bool binary(binary_t& value) { return place(Json::binary(std::move(value))); }

  bool start_object(std::size_t) { return open(Json::object()); }
  bool start_array(std::size_t) { return open(Json::array()); }
  bool end_object() { return close(); }
  bool end_array() { return close(); }

  bool key(string_t& key) {
    Frame& frame = frames_.back();
    auto& object = *frame.container->get_ptr<Json::object_t*>();
    auto found = find(frame, object, key);
    if (found != object.end()) {
      if (!duplicate_) note_duplicate(key);
      // The message is refused anyway; the later value simply replaces the first.
      found->second = nullptr;
      slot_ = &found->second;
      frame.key = &found->first;
      return true;
    }
    if (frame.index) frame.index->insert(key);
    object.emplace_back(std::move(key), nullptr);
    if (!frame.index && object.size() >= kIndexFrom) build_index(frame, object);
    slot_ = &object.back().second;
    frame.key = &object.back().first;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    if (!error_) error_ = error.what();
    return false;
  }

  Expected<CheckedJson> finish(bool parsed) {
    if (!parsed || error_) return fail(error_.value_or("invalid JSON"));
    return CheckedJson{std::move(root_), std::move(duplicate_)};
  }

 private:
  struct Frame {
    Json* container;
    const std::string* key = nullptr;  // the member being read, for objects
    std::unique_ptr<std::unordered_set<std::string>> index;
  };

  // Where a finished value goes: the root, the end of the open array, or the
  // member of the open object whose key came last.
  Json* slot_for_value() {
    if (frames_.empty()) return &root_;
    Json& container = *frames_.back().container;
    if (container.is_array()) {
      auto& array = *container.get_ptr<Json::array_t*>();
      array.emplace_back();
      return &array.back();
    }
    return slot_;
  }

  bool place(Json value) {
    *slot_for_value() = std::move(value);
    return true;
  }

  // Pointers into the open containers stay valid: nothing is added to a
  // container while one of its members is still open.
  bool open(Json container) {
    if (frames_.size() >= max_depth_) {
      error_ = "nesting deeper than " + std::to_string(max_depth_) + " levels";
      return false;
    }
    Json* slot = slot_for_value();
    *slot = std::move(container);
    frames_.push_back(Frame{slot});
    return true;
  }

  bool close() {
    frames_.pop_back();
    return true;
  }

  static Json::object_t::iterator find(const Frame& frame, Json::object_t& object,
                                       const std::string& key) {
    if (frame.index && !frame.index->contains(key)) return object.end();
    for (auto entry = object.begin(); entry != object.end(); ++entry) {
      if (entry->first == key) return entry;
    }
    return object.end();
  }

  static void build_index(Frame& frame, const Json::object_t& object) {
    frame.index = std::make_unique<std::unordered_set<std::string>>();
    for (const auto& entry : object)
      frame.index->insert(entry.first);
  }

  void note_duplicate(const std::string& key) {
    DuplicateKey duplicate{key, {}};
    for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
      if (frames_[i].key != nullptr && frames_[i].container->is_object()) {
        duplicate.path.push_back(*frames_[i].key);
      }
    }
    duplicate_ = std::move(duplicate);
  }

  std::size_t max_depth_;
  Json root_;
  Json* slot_ = nullptr;
  std::vector<Frame> frames_;
  std::optional<std::string> error_;
  std::optional<DuplicateKey> duplicate_;
};

}  // namespace

Expected<CheckedJson> parse_json_checked(std::string_view text, std::size_t max_depth) {
  TreeBuilder builder(max_depth);
  const bool parsed = Json::sax_parse(text.begin(), text.end(), &builder);
  return builder.finish(parsed);
}

}  // namespace pelko
