// Matching an application's name to a window.
#include "window_walker/focus_match.hpp"

#include <gtest/gtest.h>

namespace pelko::window_walker {
namespace {

TEST(FocusMatch, KeysAndWords) {
  const auto target = focus_target(" Visual-Studio Code.EXE ");
  EXPECT_EQ(target.name_text, " visual-studio code.exe ");
  EXPECT_EQ(target.target_key, "visual-studio code.exe");  // ".exe" only at the very end
  EXPECT_EQ(target.words, (std::vector<std::string>{"visual", "studio", "code", "exe"}));
  EXPECT_EQ(focus_target("Go").words, std::vector<std::string>{});
  EXPECT_EQ(focus_target("Ab ÿÿ x²³⁴ Ⅻ12").words,  // letters, and digits of every kind
            (std::vector<std::string>{"ÿÿ", "x²³⁴", "ⅻ12"}));
  EXPECT_EQ(focus_process_key("Code.exe"), "code");
  EXPECT_EQ(focus_process_key(" Slack "), "slack");
}

TEST(FocusMatch, Rules) {
  struct Case {
    const char* requested;
    const char* process;
    const char* title;
    bool matches;
  };
  const Case cases[] = {
      {"Slack", "slack", "general - Acme", true},
      {"notepad.exe", "notepad", "untitled", true},
      {"Visual Studio Code", "code", "main.cpp", true},
      {"Google Chrome", "firefox", "google search", true},  // a word in another title
      {"Google Chrome", "chrome", "New Tab", true},
      {"Microsoft Edge", "msedge", "Start", true},
      {"Microsoft Edge", "firefox", "start", false},
      {"Go", "cargo", "build", true},       // the key inside the process name
      {"Go", "firefox", "go home", false},  // too short a word for the title
      {"", "", "anything", true},           // an unreadable process and an empty key
      {"", "gedit", "anything", false},
      {" .exe", "", "x", true},
      {"Discord PTB", "electron", "Discord", true},  // an alias by title
      {"Edge Beta", "msedge-beta", "x", true},
      {"Spotify Premium", "", "Spotify Premium", true},
      {"Foo", "bar", "baz", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(focus_matches(focus_target(c.requested), focus_process_key(c.process),
                            focus_target(c.title).name_text),
              c.matches)
        << "'" << c.requested << "' vs '" << c.process << "' / '" << c.title << "'";
  }
}

}  // namespace
}  // namespace pelko::window_walker
