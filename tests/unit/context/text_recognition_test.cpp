// The recognition languages, and recognition of pictures that hold no text.
#include "context/text_recognition.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace pelko::context {
namespace {

TEST(RecognitionLanguages, TheUserLanguagesThatAreInstalled) {
  const std::set<std::string> installed = {"eng", "deu", "chi_tra", "srp_latn", "por", "osd"};
  struct Case {
    std::vector<std::string> locales;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {{"de_DE.UTF-8"}, "deu"},
      {{"de", "en", "de_AT.UTF-8"}, "deu+eng"},
      {{"fr_FR.UTF-8"}, "eng"},
      {{"fr_FR.UTF-8", "pt_BR.UTF-8"}, "por"},
      {{"zh_TW.UTF-8"}, "chi_tra"},
      {{"zh_CN.UTF-8"}, "eng"},
      {{"sr_RS.UTF-8@latin"}, "srp_latn"},
      {{"C"}, "eng"},
      {{"C.UTF-8"}, "eng"},
      {{}, "eng"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(recognition_languages(c.locales, installed), c.expected)
        << ::testing::PrintToString(c.locales);
}

// Sets the locale variables for one case and puts the old values back.
class LocaleEnvironment {
 public:
  explicit LocaleEnvironment(const std::map<std::string, const char*>& values) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* old = std::getenv(name);
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      auto value = values.find(name);
      if (value == values.end())
        unsetenv(name);
      else
        setenv(name, value->second, 1);
    }
  }
  ~LocaleEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(RecognitionLanguages, LocalesFromTheEnvironment) {
  struct Case {
    std::map<std::string, const char*> env;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {{{"LANGUAGE", "de:en"}, {"LANG", "fr_FR.UTF-8"}}, {"de", "en", "fr_FR.UTF-8"}},
      {{{"LANGUAGE", "de"}, {"LC_ALL", "C"}, {"LANG", "fr_FR.UTF-8"}}, {"C"}},
      {{{"LC_MESSAGES", "pt_BR.UTF-8"}, {"LANG", "en_US.UTF-8"}}, {"pt_BR.UTF-8"}},
      {{{"LANGUAGE", "de"}}, {}},
  };
  for (const auto& c : cases) {
    LocaleEnvironment env(c.env);
    EXPECT_EQ(user_locale_languages(), c.expected) << ::testing::PrintToString(c.env);
  }
}

TEST(TextRecognition, InstalledEnglishIsFound) {
  EXPECT_TRUE(installed_recognition_languages(recognition_data_dir()).contains("eng"));
}

TEST(TextRecognition, PixelsThatDoNotMatchTheSizeAreRefused) {
  const std::vector<std::uint8_t> pixels(10 * 10 * 4 - 1);
  auto text = perform_ocr_on_pixels(pixels, 10, 10);
  ASSERT_FALSE(text);
  EXPECT_TRUE(text.error().starts_with("Failed to create SoftwareBitmap: ")) << text.error();
}

TEST(TextRecognition, ABlankPictureHasNoText) {
  const std::vector<std::uint8_t> white(64 * 32 * 4, 0xFF);
  auto text = perform_ocr_on_pixels(white, 64, 32);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->find_first_not_of(" \n"), std::string::npos) << *text;
}

}  // namespace
}  // namespace pelko::context
