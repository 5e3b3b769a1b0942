// Reading one sysfs attribute file.
#include "platform/sysfs/attribute.hpp"

#include <charconv>
#include <fstream>
#include <sstream>

namespace pelko::platform::sysfs {

std::optional<std::string> read_attribute(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  // A driver may fail the read itself (-EIO, -ENODATA) after the open worked.
  if (in.bad()) return std::nullopt;
  std::string text = std::move(content).str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

std::optional<long> read_number_attribute(const std::filesystem::path& file) {
  auto text = read_attribute(file);
  if (!text || text->empty()) return std::nullopt;
  long value = 0;
  const char* end = text->data() + text->size();
  auto [next, error] = std::from_chars(text->data(), end, value);
  if (error != std::errc() || next != end) return std::nullopt;
  return value;
}

}  // namespace pelko::platform::sysfs
