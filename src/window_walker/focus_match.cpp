// Matching an application's name to a window.
#include "window_walker/focus_match.hpp"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>

#include "core/text.hpp"

namespace pelko::window_walker {
namespace {

// Decides whether a window belongs to a named application. focus_target prepares the requested
// name once as text, key and words, and focus_process_key brings a process name to the same form
// as the key. focus_matches then tries the keys, the words and the aliases in turn and stops at
// the first hit. The comparisons are plain byte searches, so both sides must already be
// lower-cased.
struct FocusAlias {
  std::string_view name;     // the requested name contains
  std::string_view process;  // and the process key contains
  std::string_view title;    // or the title key contains
};

constexpr std::array<FocusAlias, 5> kFocusAliases = {{
    {"discord", "discord", "discord"},
    {"telegram", "telegram", "telegram"},
    {"chrome", "chrome", "chrome"},
    {"edge", "msedge", "edge"},
    {"spotify", "spotify", "spotify"},
}};

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view without_exe(std::string_view text) {
  // The comparison is case-sensitive, so callers lower-case first. One suffix goes: "a.exe.exe"
  // becomes "a.exe".
  if (text.ends_with(".exe")) text.remove_suffix(4);
  return text;
}

bool is_word_character(UChar32 c) {
  if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
  const auto type = u_charType(c);
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::vector<std::string> split_words(std::string_view key) {
  std::vector<std::string> words;
  const auto size = static_cast<int32_t>(key.size());
  int32_t start = 0;
  int32_t i = 0;
  const auto flush = [&](int32_t end) {
    // The length is in bytes, not characters: "vs code" yields just "code", while a single
    // character of three UTF-8 bytes is kept as a word.
    if (end - start >= 3) words.emplace_back(key.substr(start, end - start));
  };
  while (i < size) {
    const int32_t at = i;
    UChar32 c;
    // U8_NEXT moves i past the character, so at still marks where the word ended. Ill-formed bytes
    // give a negative c and act as a separator.
    U8_NEXT(reinterpret_cast<const uint8_t*>(key.data()), i, size, c);
    if (c < 0 || !is_word_character(c)) {
      flush(at);
      start = i;
    }
  }
  // The last word has no separator behind it to flush it.
  flush(size);
  return words;
}

}  // namespace

FocusTarget focus_target(std::string_view requested_name) {
  FocusTarget target;
  target.name_text = to_lower_full(requested_name);
  target.target_key = std::string(trim_unicode(without_exe(target.name_text)));
  target.words = split_words(target.target_key);
  return target;
}

std::string focus_process_key(std::string_view process_name) {
  const std::string lower = to_lower_full(process_name);
  return std::string(trim_unicode(without_exe(lower)));
}

bool focus_matches(const FocusTarget& target, std::string_view process_key,
                   std::string_view title_key) {
  if (process_key == target.target_key) return true;
  // An empty part is found in any text, so without this check a window whose process name is
  // unknown would match whatever was requested.
  if (!process_key.empty() && contains(target.target_key, process_key)) return true;
  if (!target.target_key.empty() && contains(process_key, target.target_key)) return true;
  for (const auto& word : target.words) {
    if (contains(process_key, word) || contains(title_key, word)) return true;
  }
  // Helps where keys and words differ in spelling: "telegramdesktop" is not contained in
  // "telegram-desktop" or the reverse, but both contain "telegram".
  for (const auto& alias : kFocusAliases) {
    if (contains(target.name_text, alias.name) &&
        (contains(process_key, alias.process) || contains(title_key, alias.title))) {
      return true;
    }
  }
  return false;
}

}  // namespace pelko::window_walker
