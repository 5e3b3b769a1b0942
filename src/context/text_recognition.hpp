#pragma once
// Text recognition on captured pixels with Tesseract, in the user's languages.
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/expected.hpp"

namespace pelko::context {

// The user's languages in order of preference, as locale names ("de_DE.UTF-8",
// "pt_BR"): LANGUAGE's list unless the locale is C, then LC_ALL, LC_MESSAGES
// or LANG, whichever is set first.
std::vector<std::string> user_locale_languages();

// The recognition languages for those locales that are installed, joined with
// "+" ("deu+eng"); "eng" when none is.
std::string recognition_languages(const std::vector<std::string>& locales,
                                  const std::set<std::string>& installed);

// The folder of the recognition languages: TESSDATA_PREFIX when it exists,
// else the one found at build time; and the languages it holds.
std::filesystem::path recognition_data_dir();
std::set<std::string> installed_recognition_languages(const std::filesystem::path& data_dir);

// The text recognised in width × height pixels of 4 bytes (blue, green, red,
// alpha), with a fresh engine for the call.
Expected<std::string> perform_ocr_on_pixels(std::span<const std::uint8_t> pixels,
                                            std::int32_t width, std::int32_t height);

}  // namespace pelko::context
