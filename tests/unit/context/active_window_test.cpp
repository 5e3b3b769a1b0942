// The lists of processes whose windows are never captured or read.
#include "context/active_window.hpp"

#include <gtest/gtest.h>

namespace pelko::context {
namespace {

bool no_custom_entry(std::string_view) {
  return false;
}

TEST(Blocklist, BuiltInEntriesBlockLinuxAndWindowsNames) {
  struct Case {
    const char* process_name;
    bool blocked;
  };
  const Case cases[] = {
      {"keepassxc", true},
      {"KeePassXC", true},
      {"KEEPASS.EXE", true},
      {"bitwarden", true},
      {"1password", true},
      {"my-keepass", true},  // any prefix
      {"portable-keepass.exe", true},
      {"keepassx", false},
      {"authy-desktop", false},  // the entry is "authy.exe": the name must end there
      {"gedit", false},
      {"", false},
  };
  for (const auto& c : cases) {
    const auto info =
        describe_active_window(FocusedWindow{"Vault", c.process_name}, no_custom_entry);
    EXPECT_EQ(info.is_blocked, c.blocked) << c.process_name;
    EXPECT_EQ(info.process_name, c.process_name) << "keeps its letters";
    EXPECT_EQ(info.title, "Vault");
  }
}

TEST(Blocklist, CustomEntriesAreNormalisedAndReadAfterTheBuiltInList) {
  set_custom_blocklist({"  MySecrets ", "", "pass"});
  EXPECT_TRUE(custom_blocklist_names("mysecrets"));
  EXPECT_TRUE(custom_blocklist_names("gopass"));  // a short fragment blocks whatever holds it
  EXPECT_FALSE(custom_blocklist_names("gedit"));
  EXPECT_TRUE(describe_active_window(FocusedWindow{"", "MySecrets-App"}).is_blocked);

  std::vector<std::string> asked;
  auto record = [&](std::string_view name) {
    asked.emplace_back(name);
    return false;
  };
  EXPECT_TRUE(describe_active_window(FocusedWindow{"", "KeePassXC"}, record).is_blocked);
  EXPECT_EQ(asked, std::vector<std::string>{"keepassxc"}) << "read whatever the built-in answer";
  set_custom_blocklist({});
  EXPECT_FALSE(custom_blocklist_names("mysecrets"));
}

TEST(Blocklist, NoFocusedWindowConsultsNoList) {
  bool asked = false;
  const auto info = describe_active_window(std::nullopt, [&](std::string_view) {
    asked = true;
    return true;
  });
  EXPECT_FALSE(asked);
  EXPECT_EQ(Json(info).dump(), R"({"title":"","process_name":"","is_blocked":false})");
}

}  // namespace
}  // namespace pelko::context
