#pragma once
// Turning user text into full-text queries and hits into previews.
#include <cstddef>
#include <string>
#include <string_view>

namespace pelko::storage {

// An FTS5 match expression that searches for text as one quoted phrase, so
// that nothing in it (operators, column filters, "*", NEAR, parentheses) is
// read as query syntax: every '"' is doubled and NUL becomes a space.
std::string phrase_match_expression(std::string_view text);

// The whole text when it has at most keep bytes; otherwise its longest
// prefix of at most cut bytes that ends on a character boundary, then "...".
std::string preview_text(std::string_view text, std::size_t keep, std::size_t cut);

}  // namespace pelko::storage
