// Full-text queries from user text, and previews of the hits.
#include "storage/fts_query.hpp"

#include "core/text.hpp"

namespace pelko::storage {

// Wraps text as one FTS5 phrase and shortens hit contents for display. For example, say "hi"
// becomes "say ""hi""", and empty text becomes a bare pair of quotes.
std::string phrase_match_expression(std::string_view text) {
  std::string expression = "\"";
  // Room for the two outer quotes; doubled inner quotes may still grow the string.
  expression.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '"') {
      expression += "\"\"";
    } else if (c == '\0') {
      expression += ' ';
    } else {
      expression += c;
    }
  }
  expression += '"';
  return expression;
}

std::string preview_text(std::string_view text, std::size_t keep, std::size_t cut) {
  if (text.size() <= keep) return std::string(text);
  return std::string(utf8_prefix(text, cut)) + "...";
}

}  // namespace pelko::storage
