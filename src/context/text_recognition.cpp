// Text recognition with Tesseract in the user's languages.
#include "context/text_recognition.hpp"

#include <tesseract/baseapi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <optional>

#include "core/text.hpp"

namespace pelko::context {
namespace {

// Recognition data names of the languages a desktop locale may name, by
// ISO 639 code; a region picks the script where it matters.
const std::map<std::string, std::string, std::less<>>& recognition_names() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {"af", "afr"},        {"ar", "ara"},        {"az", "aze"},
      {"be", "bel"},        {"bg", "bul"},        {"bn", "ben"},
      {"ca", "cat"},        {"cs", "ces"},        {"cy", "cym"},
      {"da", "dan"},        {"de", "deu"},        {"el", "ell"},
      {"en", "eng"},        {"eo", "epo"},        {"es", "spa"},
      {"et", "est"},        {"eu", "eus"},        {"fa", "fas"},
      {"fi", "fin"},        {"fr", "fra"},        {"ga", "gle"},
      {"gl", "glg"},        {"he", "heb"},        {"hi", "hin"},
      {"hr", "hrv"},        {"hu", "hun"},        {"id", "ind"},
      {"is", "isl"},        {"it", "ita"},        {"ja", "jpn"},
      {"ka", "kat"},        {"kk", "kaz"},        {"ko", "kor"},
      {"lt", "lit"},        {"lv", "lav"},        {"mk", "mkd"},
      {"ms", "msa"},        {"mt", "mlt"},        {"nb", "nor"},
      {"nl", "nld"},        {"nn", "nor"},        {"no", "nor"},
      {"pl", "pol"},        {"pt", "por"},        {"ro", "ron"},
      {"ru", "rus"},        {"sk", "slk"},        {"sl", "slv"},
      {"sq", "sqi"},        {"sr", "srp"},        {"sr@latin", "srp_latn"},
      {"sv", "swe"},        {"ta", "tam"},        {"th", "tha"},
      {"tr", "tur"},        {"uk", "ukr"},        {"ur", "urd"},
      {"uz", "uzb"},        {"vi", "vie"},        {"zh", "chi_sim"},
      {"zh_HK", "chi_tra"}, {"zh_TW", "chi_tra"},
  };
  return names;
}

// "pt_BR.UTF-8@euro" → language "pt", region "BR", modifier "euro".
std::optional<std::string> recognition_name(std::string_view locale) {
  std::string_view modifier;
  if (auto at = locale.find('@'); at != std::string_view::npos) {
    modifier = locale.substr(at + 1);
    locale = locale.substr(0, at);
  }
  locale = locale.substr(0, locale.find('.'));
  const auto language = locale.substr(0, locale.find('_'));
  const auto& names = recognition_names();
  for (const std::string& key :
       {std::string(locale), std::string(language) + "@" + std::string(modifier),
        std::string(language)}) {
    if (auto found = names.find(key); found != names.end()) return found->second;
  }
  return std::nullopt;
}

std::string_view env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

std::vector<std::string> user_locale_languages() {
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = env(name);
    if (!locale.empty()) break;
  }
  std::vector<std::string> languages;
  // The C locale turns the LANGUAGE list off, as it does for translations.
  if (!locale.empty() && locale != "C" && locale != "POSIX") {
    std::string_view list = env("LANGUAGE");
    while (!list.empty()) {
      const auto colon = list.find(':');
      if (auto entry = list.substr(0, colon); !entry.empty()) languages.emplace_back(entry);
      list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
    }
  }
  if (!locale.empty()) languages.emplace_back(locale);
  return languages;
}

std::string recognition_languages(const std::vector<std::string>& locales,
                                  const std::set<std::string>& installed) {
  std::string joined;
  std::set<std::string> taken;
  for (const auto& locale : locales) {
    auto name = recognition_name(locale);
    if (!name || !installed.contains(*name) || !taken.insert(*name).second) continue;
    if (!joined.empty()) joined += '+';
    joined += *name;
  }
  return joined.empty() ? "eng" : joined;
}

std::filesystem::path recognition_data_dir() {
  std::error_code error;
  if (auto prefix = env("TESSDATA_PREFIX");
      !prefix.empty() && std::filesystem::is_directory(prefix, error)) {
    return prefix;
  }
  return PELKO_TESSDATA_DIR;
}

std::set<std::string> installed_recognition_languages(const std::filesystem::path& data_dir) {
  std::set<std::string> installed;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(data_dir, error)) {
    if (entry.path().extension() == ".traineddata") installed.insert(entry.path().stem().string());
  }
  return installed;
}

Expected<std::string> perform_ocr_on_pixels(std::span<const std::uint8_t> pixels,
                                            std::int32_t width, std::int32_t height) {
  try {
    const auto data_dir = recognition_data_dir();
    const auto languages =
        recognition_languages(user_locale_languages(), installed_recognition_languages(data_dir));
    tesseract::TessBaseAPI engine;
    if (engine.Init(data_dir.c_str(), languages.c_str(), tesseract::OEM_DEFAULT) != 0) {
      return fail("Failed to initialize Windows OCR Engine: the recognition data for \"" +
                  languages + "\" could not be loaded from " + data_dir.string());
    }
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
      return fail("Failed to create SoftwareBitmap: " + std::to_string(pixels.size()) +
                  " bytes are not " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels of 4 bytes");
    }
    // The engine reads grey levels; weights as for video luma.
    std::vector<std::uint8_t> grey(pixels.size() / 4);
    for (std::size_t i = 0; i < grey.size(); ++i) {
      const auto* pixel = &pixels[i * 4];
      grey[i] = static_cast<std::uint8_t>((29 * pixel[0] + 150 * pixel[1] + 77 * pixel[2]) >> 8);
    }
    engine.SetImage(grey.data(), width, height, 1, width);
    engine.SetSourceResolution(96);  // a screen's, which the pixels carry no record of
    if (engine.Recognize(nullptr) != 0)
      return fail("RecognizeAsync call failed: the engine could not analyse the page");
    std::unique_ptr<char[]> text(engine.GetUTF8Text());
    engine.End();
    return text ? lossy_utf8(text.get()) : std::string();
  } catch (const std::exception& error) {
    return fail(std::string("OCR recognition execution failed: ") + error.what());
  }
}

}  // namespace pelko::context
