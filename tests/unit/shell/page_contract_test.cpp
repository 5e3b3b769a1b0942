// The program's side of the page contract: the rows of the real command table
// and the event names the program's sources emit, against the declaration the
// page's bridge is typed from, in both directions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/command_table.hpp"

namespace pelko::shell {
namespace {

namespace fs = std::filesystem;
using Names = std::multiset<std::string>;

std::string read_file(const fs::path& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The keys of one block of the declaration, read as its opening note says: a
// key starts a line at the block's indent; any other line at that indent is a
// comment or closes a multi-line entry. A line that is neither fails the test,
// so no entry is skipped unseen.
Names declared(const std::string& block) {
  std::istringstream lines(read_file(PELKO_PAGE_CONTRACT));
  const std::string opening = "export const " + block + " = {";
  std::string line;
  while (std::getline(lines, line) && line != opening) {
  }
  EXPECT_EQ(line, opening) << "the declaration has no block " << block;
  static const std::regex entry(R"re(^  "?([A-Za-z0-9_:/-]+)"?: )re");
  static const std::regex other(R"re(^  (//|/\*|\*|[)}\]>]))re");
  Names keys;
  while (std::getline(lines, line) && line != "};") {
    if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') continue;
    std::smatch key;
    if (std::regex_search(line, key, entry))
      keys.insert(key[1]);
    else if (!std::regex_search(line, other))
      ADD_FAILURE() << "unreadable line in " << block << ": " << line;
  }
  EXPECT_EQ(line, "};") << "block " << block << " does not end";
  return keys;
}

// What `names` holds beyond `others`, counting repeats.
std::vector<std::string> beyond(const Names& names, const Names& others) {
  std::vector<std::string> extra;
  std::set_difference(names.begin(), names.end(), others.begin(), others.end(),
                      std::back_inserter(extra));
  return extra;
}

std::vector<std::string> shared(const Names& a, const Names& b) {
  std::vector<std::string> both;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
  return both;
}

// Emit calls whose first argument is neither a text nor a named constant, by
// file name and argument: the names they pass on are emitted elsewhere, or
// come from the page.
const std::map<std::pair<std::string, std::string>, std::string> kForwardingEmits = {
    {{"system_commands.cpp", "event"}, "emit_bus_event relays the name its caller gives"},
    {{"tray_menu.cpp", "action.event"}, "the tray's items, each named by text in that file"},
    {{"page_shim.cpp", "event"}, "the page's own emit, in the host's page script"},
};

struct EmittedEvents {
  Names names;
  std::set<std::pair<std::string, std::string>> forwarding;
  std::vector<std::string> unreadable;
};

// Every event name the program's sources emit: each `emit(` call's first
// argument, a text or a constant defined with a text somewhere in the sources.
EmittedEvents emitted_events() {
  std::map<fs::path, std::string> sources;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(PELKO_SOURCE_DIR) / "src")) {
    const auto extension = entry.path().extension();
    if (entry.is_regular_file() && (extension == ".cpp" || extension == ".hpp"))
      sources.emplace(entry.path(), read_file(entry.path()));
  }
  std::map<std::string, std::string> constants;
  static const std::regex constant(R"re(\b(k\w+)\s*=\s*"([^"]*)")re");
  for (const auto& [path, text] : sources) {
    for (std::sregex_iterator it(text.begin(), text.end(), constant), end; it != end; ++it)
      constants.emplace((*it)[1], (*it)[2]);
  }

  static const std::regex declaration(R"(^[\w:<>\s*&]*[\s*&]\w+$)");
  static const std::regex constant_name(R"(^k\w+$)");
  EmittedEvents events;
  for (const auto& [path, text] : sources) {
    const auto file = fs::relative(path, fs::path(PELKO_SOURCE_DIR) / "src").generic_string();
    for (auto at = text.find("emit("); at != std::string::npos; at = text.find("emit(", at + 5)) {
      if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_'))
        continue;
      const auto line_start = text.rfind('\n', at) + 1;
      const auto indent = text.find_first_not_of(" \t", line_start);
      if (text.compare(indent, 2, "//") == 0) continue;
      const auto arg_start = text.find_first_not_of(" \t\n", at + 5);
      const auto arg_end = text.find_first_of(",)", arg_start);
      std::string arg = text.substr(arg_start, arg_end - arg_start);
      arg.erase(arg.find_last_not_of(" \t\n") + 1);
      std::smatch unused;
      if (arg.size() >= 2 && arg.front() == '"' && arg.back() == '"') {
        events.names.insert(arg.substr(1, arg.size() - 2));
      } else if (std::regex_match(arg, unused, constant_name) && constants.contains(arg)) {
        events.names.insert(constants.at(arg));
      } else if (std::regex_match(arg, unused, declaration)) {
        // The declaration of an emit function itself.
      } else if (kForwardingEmits.contains({path.filename().string(), arg})) {
        events.forwarding.insert({path.filename().string(), arg});
      } else {
        events.unreadable.push_back(file + ": emit(" + arg);
      }
    }
  }
  return events;
}

TEST(PageContract, EveryRowIsDeclaredOnceAndEveryDeclaredCommandHasARow) {
  Names rows;
  for (const auto& command : command_table(CommandStates{}))
    rows.emplace(command.name);
  const Names commands = declared("COMMANDS");
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(beyond(rows, commands), std::vector<std::string>{})
      << "rows without a declaration, or served twice";
  EXPECT_EQ(beyond(commands, rows), std::vector<std::string>{}) << "declared without a row";
  // A command the page sends without a row is declared apart, and has none.
  EXPECT_EQ(shared(declared("UNSERVED_COMMANDS"), rows), std::vector<std::string>{});
}

TEST(PageContract, EveryEmittedEventIsDeclaredAndEveryDeclaredEventIsEmitted) {
  const auto emitted = emitted_events();
  EXPECT_EQ(emitted.unreadable, std::vector<std::string>{})
      << "emit calls whose event name cannot be read: name them by text or a k...Event constant";
  EXPECT_EQ(emitted.forwarding.size(), kForwardingEmits.size()) << "a forwarding emit is gone";
  const Names events = declared("EVENTS");
  ASSERT_FALSE(events.empty());
  const std::set<std::string> unique(emitted.names.begin(), emitted.names.end());
  const Names names(unique.begin(), unique.end());
  EXPECT_EQ(beyond(names, events), std::vector<std::string>{}) << "emitted without a declaration";
  EXPECT_EQ(beyond(events, names), std::vector<std::string>{}) << "declared but never emitted";
  // An event only relayed for the page is declared apart, and no code emits it by name.
  EXPECT_EQ(shared(declared("RELAYED_EVENTS"), names), std::vector<std::string>{});
}

}  // namespace
}  // namespace pelko::shell
