// The user's lists of process names.
#include "window_walker/name_list.hpp"

#include <gtest/gtest.h>

#include "window_walker/ignore_list.hpp"

namespace pelko::window_walker {
namespace {

TEST(NameList, NormalisingTrimsLowerCasesAndDropsEmptyEntries) {
  EXPECT_EQ(normalize_name_list({" Code.EXE ", "", "   "}), std::vector<std::string>{"code.exe"});
  // Trimming goes beyond ASCII: the escapes around Slack are the UTF-8 forms of an ideographic
  // space and a no-break space. Lower-casing covers É as well, and a space inside a name is kept.
  EXPECT_EQ(normalize_name_list({"\xE3\x80\x80Slack\xC2\xA0", "ÉDIT", "a b"}),
            (std::vector<std::string>{"slack", "édit", "a b"}));
}

TEST(NameList, AnEntryNamesAProcessWithOrWithoutExe) {
  const std::vector<std::string> entries = {"keepassxc.exe", "slack"};
  EXPECT_TRUE(names_process(entries, "keepassxc"));
  EXPECT_TRUE(names_process(entries, "keepassxc.exe"));
  // An entry matches anywhere inside the process name, but not the other way round: "keepassx" is
  // shorter than its entry and fails.
  EXPECT_TRUE(names_process(entries, "slack-desktop"));
  EXPECT_FALSE(names_process(entries, "keepassx"));
  EXPECT_FALSE(names_process(entries, "keepassxc-cli"));  // ".exe" only ends a name
  EXPECT_FALSE(names_process(entries, ""));
  EXPECT_FALSE(names_process({}, "slack"));
}

TEST(IgnoreList, ReplacedWholeAndNormalised) {
  // The list is shared by the whole process, so only a difference in version is checked, not a
  // number, and the test leaves the list empty for those that follow.
  const auto version = window_ignore_list_version();
  set_window_ignore_list({" Code.EXE ", "", "   "});
  EXPECT_EQ(window_ignore_list(), std::vector<std::string>{"code.exe"});
  EXPECT_NE(window_ignore_list_version(), version);
  set_window_ignore_list({});
  EXPECT_TRUE(window_ignore_list().empty());
}

}  // namespace
}  // namespace pelko::window_walker
