// Naming, finding and picturing a notification's sender.
#include <glib.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/bmp_bytes.hpp"

#include <map>
#include <set>
#include <tuple>

#include "notifications/app_executable.hpp"
#include "notifications/app_icon.hpp"
#include "notifications/app_names.hpp"
#include "notifications/app_resolution.hpp"

namespace pelko::notifications {
namespace {

TEST(AppNames, NameFromDisplayNameAliasStemOrFallback) {
  // The sources are tried in order: the trimmed display name, an alias found in the lower-cased
  // aumid, the file stem of the aumid, then the trimmed aumid itself. With both inputs empty the
  // name is "Notification".
  struct Case {
    std::string aumid;
    std::string display;
    std::string name;
  };
  // WindowsTerminal matches no alias, so its name is the stem: the text before the last dot,
  // "Microsoft".
  const Case cases[] = {
      {"", "", "Notification"},
      {"anything", "  Slack \t", "Slack"},
      {"com.squirrel.slack.slack", "", "Slack"},
      {"Microsoft.ScreenSketch_8wekyb3d8bbwe!App", "", "Snip & Sketch"},
      {"Microsoft.WindowsTerminal_8wekyb3d8bbwe!App", "", "Microsoft"},
      {"chrome-and-edge", "", "Google Chrome"},  // row 3 before row 4
      {"barcode", "", "Visual Studio Code"},     // "code" inside a longer word
      {"MSEDGE", "", "Microsoft Edge"},          // lower-cased first
      {"org.telegram.desktop", "", "Telegram"},
      {"/usr/bin/notify-send", "", "notify-send"},
      {"..", "", ".."},  // no stem: the trimmed aumid
  };
  for (const auto& c : cases)
    EXPECT_EQ(app_name_for(c.aumid, c.display), c.name) << c.aumid << " / " << c.display;
}

TEST(AppNames, WindowsFileStem) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"(C:\Program Files\App\app.exe)", "app"},
      {"C:/dir/archive.tar.gz", "archive.tar"},
      {R"(dir\.hidden)", ".hidden"},
      {"name.", "name"},
      {R"(C:\dir\sub\)", "sub"},
      {R"(C:\dir\.\)", "dir"},
      {"C:", std::nullopt},
      {R"(C:\)", std::nullopt},
      {R"(\\server\share)", std::nullopt},
      {R"(\\server\share\file.txt)", "file"},
      {R"(\\?\C:\x\y.dll)", "y"},
      {R"(\\?\UNC\server\share\z.bin)", "z"},
      {R"(a\..)", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"...", ".."},
      {"Microsoft.WindowsTerminal_8wekyb3d8bbwe!App", "Microsoft"},
  };
  for (const auto& [path, stem] : cases)
    EXPECT_EQ(windows_file_stem(path), stem) << path;
}

TEST(AppNames, SourceKeyHoldsProgramNameAndIconSoNoTwoSendersShareOne) {
  EXPECT_EQ(source_key("", "", ""), "UnknownApp");
  std::set<std::string> keys;
  // The last two rows hold the same letters in different fields, so a key that merely joined the
  // fields would mix them up. " Name " and "Name" must differ too, which means the key takes the
  // display name untrimmed.
  for (const auto& [aumid, name, icon] :
       std::vector<std::tuple<std::string, std::string, std::string>>{
           {"/usr/bin/notify-send", "Slack", ""},
           {"/usr/bin/notify-send", "Thunderbird", ""},
           {"/usr/bin/notify-send", "", ""},
           {"/usr/bin/notify-send", "Slack", "slack"},
           {"", " Name ", ""},
           {"", "Name", ""},
           {"a", "", "b"},
           {"", "a", "b"},
       }) {
    // insert reports false for a key already in the set, so one pass compares each key with all
    // those before it.
    EXPECT_TRUE(keys.insert(source_key(aumid, name, icon)).second) << aumid << "/" << name;
  }
}

TEST(AppResolution, AnswersAreKeptPerSourceAndTheIconComesFromTheCallElseTheExecutable) {
  AppSourceCache cache;
  std::vector<std::pair<std::string, std::string>> searches;
  // The three lookups are the search for an executable, the icon taken from that executable, and
  // the picture for the icon named in the call. The stubs build their answers from their
  // arguments, so each expected text shows which lookup ran and with what.
  AppSourceLookups lookups{
      [&](std::string_view aumid, std::string_view name) -> std::optional<std::filesystem::path> {
        // The log of searches shows later both what was asked and whether the cache spared a
        // search.
        searches.emplace_back(aumid, name);
        if (name == "Visual Studio Code") return "/usr/bin/code";
        return std::nullopt;
      },
      [](std::string_view aumid, const std::filesystem::path& path) -> std::optional<std::string> {
        return "icon of " + std::string(aumid) + " at " + path.string();
      },
      [](std::string_view icon) -> std::optional<std::string> {
        if (icon == "missing-icon") return std::nullopt;
        return "picture of " + std::string(icon);
      }};

  // The display name is kept as it is, and the stub knows no program for it, so there is no
  // executable to take an icon from.
  EXPECT_EQ(resolve_app_source("", "Barcode Scanner", "", cache, lookups),
            (AppSource{"Barcode Scanner", std::nullopt}));
  // With no display name the alias for "vscode" supplies the name, and the executable found under
  // that name supplies the icon.
  EXPECT_EQ(resolve_app_source("vscode.desktop", "", "", cache, lookups),
            (AppSource{"Visual Studio Code", "icon of vscode.desktop at /usr/bin/code"}));
  // Two senders through one program each keep their own name.
  EXPECT_EQ(resolve_app_source("/usr/bin/notify-send", "Slack", "", cache, lookups).name, "Slack");
  EXPECT_EQ(resolve_app_source("/usr/bin/notify-send", "Thunderbird", "", cache, lookups).name,
            "Thunderbird");
  EXPECT_EQ(resolve_app_source("/usr/bin/notify-send", "", "", cache, lookups).name, "notify-send");
  // The call's own icon first; one that cannot be loaded gives the entry's.
  EXPECT_EQ(resolve_app_source("vscode.desktop", "", "/tmp/face.png", cache, lookups).icon,
            "picture of /tmp/face.png");
  EXPECT_EQ(resolve_app_source("vscode.desktop", "", "missing-icon", cache, lookups).icon,
            "icon of vscode.desktop at /usr/bin/code");
  // The count is taken just before a source that was already resolved is asked for again.
  const auto searched = searches.size();
  EXPECT_EQ(resolve_app_source("vscode.desktop", "", "", cache, lookups).name,
            "Visual Studio Code");
  EXPECT_EQ(searches.size(), searched);  // a repeated source is served from the cache
  EXPECT_EQ(resolve_app_source("", "", "", cache, lookups),
            (AppSource{"Notification", std::nullopt}));
  // The search receives the resolved name, not the empty display name that was passed in.
  EXPECT_EQ(searches[1],
            (std::pair<std::string, std::string>{"vscode.desktop", "Visual Studio Code"}));
  // Even a sender that gives nothing is remembered, under the fixed key source_key returns for
  // three empty fields.
  EXPECT_TRUE((*cache.lock())->contains("UnknownApp"));

  // Senders that vary their names cannot grow the cache without bound.
  for (int i = 0; i < 1000; ++i)
    resolve_app_source("/usr/bin/notify-send", "App " + std::to_string(i), "", cache, lookups);
  // The 1000 distinct display names give 1000 distinct keys, so the cache reaches its bound and
  // must stay exactly there.
  EXPECT_EQ((*cache.lock())->size(), kAppSourceCacheBound);
}

TEST(AppResolution, APoisonedCacheStillResolvesButRemembersNothing) {
  AppSourceCache cache;
  try {
    // The exception leaves this block while the guard is held, and that is what poisons the cache
    // for the calls below.
    auto guard = cache.lock();
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  int searches = 0;
  // The third lookup is left empty because neither call carries an icon to load.
  AppSourceLookups lookups{
      [&](std::string_view, std::string_view) {
        ++searches;
        return std::optional<std::filesystem::path>();
      },
      [](std::string_view, const std::filesystem::path&) { return std::optional<std::string>(); },
      {}};
  EXPECT_EQ(resolve_app_source("x", "Name", "", cache, lookups).name, "Name");
  EXPECT_EQ(resolve_app_source("x", "Name", "", cache, lookups).name, "Name");
  // Both calls had to search, although a working cache would have answered the second one.
  EXPECT_EQ(searches, 2);
}

// A file system of executables and an environment, all in memory.
struct FakeSystem {
  std::set<std::string> executables;
  std::map<std::string, std::string> environment;
  // Maps a desktop entry's ID to its program, which may be a bare name such as "chat" that still
  // has to be found on the PATH.
  std::map<std::string, std::string> desktop_programs;

  // The lambdas hold a pointer to this object, so it must outlive the probe and must not be moved
  // while the probe is in use.
  ExecutableProbe probe() const {
    return {
        [this](const std::filesystem::path& path) { return executables.contains(path.string()); },
        [this](std::string_view name) -> std::optional<std::string> {
          auto found = environment.find(std::string(name));
          // A variable set to an empty value is reported as not set.
          if (found == environment.end() || found->second.empty()) return std::nullopt;
          return found->second;
        },
        [this](std::string_view id) -> std::optional<std::string> {
          auto found = desktop_programs.find(std::string(id));
          if (found == desktop_programs.end()) return std::nullopt;
          return found->second;
        }};
  }
};

TEST(FindAppExecutable, AbsoluteExecutableThenDesktopEntryThenInstallTable) {
  FakeSystem system;
  // Of these PATH entries only the two absolute ones may be searched; "relative/bin" and the empty
  // entry are there to be skipped. XDG_DATA_HOME is missing, so the user's flatpak folder has to
  // be derived from HOME.
  system.environment = {{"PATH", "relative/bin::/usr/local/bin:/usr/bin"}, {"HOME", "/home/u"}};
  // "relative/bin/code" is a decoy: it would win over /usr/bin/code if the relative entry were
  // used. /snap/bin is not on the PATH, so slack can only be found through the install table.
  system.executables = {
      "/usr/bin/notify-send",  "/usr/bin/chat",
      "/usr/bin/code",         "/home/u/.local/share/flatpak/exports/bin/com.spotify.Client",
      "relative/bin/code",     "/snap/bin/slack",
      "/usr/bin/google-chrome"};
  system.desktop_programs = {{"org.example.Chat", "chat"}, {"org.example.Gone", "gone"}};
  const auto probe = system.probe();
  using Path = std::optional<std::filesystem::path>;
  // The entry org.example.Chat names "chat", which the PATH turns into /usr/bin/chat, while "gone"
  // exists nowhere and gives nothing. "Chrome Edge" fits two rows, and the earlier one has a
  // program.
  const std::tuple<std::string, std::string, Path> cases[] = {
      {"/usr/bin/notify-send", "", "/usr/bin/notify-send"},
      {"/usr/bin/missing", "", std::nullopt},
      {"org.example.Chat", "", "/usr/bin/chat"},
      {"org.example.Gone", "", std::nullopt},
      {"../org.example.Chat", "", std::nullopt},  // not a valid ID: never looked up
      {"", "Barcode Scanner", "/usr/bin/code"},   // row 5, from PATH's absolute entries only
      {"", "Spotify", "/home/u/.local/share/flatpak/exports/bin/com.spotify.Client"},
      {"", "slack", "/snap/bin/slack"},
      {"", "Chrome Edge", "/usr/bin/google-chrome"},
      {"", "Notification", std::nullopt},
  };
  for (const auto& [aumid, name, expected] : cases)
    EXPECT_EQ(find_app_executable_with(aumid, name, probe), expected) << aumid << " / " << name;
}

TEST(FindAppExecutable, ANameMatchingSeveralRowsTriesTheNextRowWhenOneFindsNothing) {
  FakeSystem system;
  system.environment = {{"PATH", "/usr/bin"}};
  system.executables = {"/usr/bin/microsoft-edge"};
  // "chrome" (row 1) finds nothing; "edge" (row 6) does.
  EXPECT_EQ(find_app_executable_with("", "chrome edge", system.probe()),
            std::filesystem::path("/usr/bin/microsoft-edge"));
}

TEST(FindAppExecutable, AnEmptyOrRelativeHomeGivesNoCandidateInIt) {
  FakeSystem system;
  system.environment = {{"HOME", ""}, {"XDG_DATA_HOME", "rel"}};
  // The first two paths are what joining an empty or a relative base folder would produce. They
  // are present as executables, so a lookup that accepted such a base would return one of them
  // instead of the system-wide path.
  system.executables = {"flatpak/exports/bin/com.spotify.Client",
                        "rel/flatpak/exports/bin/com.spotify.Client",
                        "/var/lib/flatpak/exports/bin/com.spotify.Client"};
  EXPECT_EQ(find_app_executable_with("", "spotify", system.probe()),
            std::filesystem::path("/var/lib/flatpak/exports/bin/com.spotify.Client"));
}

TEST(IconDataUrl, SixteenBySixteenIsBgraWithTheBmpHeader) {
  // Rows padded to 72 bytes, as loaders often leave them.
  std::vector<std::uint8_t> rgba(72 * 16, 0xEE);
  // A row holds 16 * 4 = 64 bytes of pixels and 8 bytes of padding, so row y starts at y * 72. The
  // 0xEE filler must not reach the picture.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      std::uint8_t* p = rgba.data() + y * 72 + x * 4;
      p[0] = 10;  // red
      p[1] = 20;
      p[2] = 30;
      // Only the first column is fully transparent; the other alphas are 128, so the alpha channel
      // counts as real.
      p[3] = static_cast<std::uint8_t>(x == 0 ? 0 : 128);
    }
  }
  auto url = icon_data_url({rgba, 16, 16, 72, 4});
  ASSERT_TRUE(url);
  const auto bytes = testing::bmp_bytes(*url);
  // 54 bytes of headers plus 16 * 16 * 4 = 1024 bytes of pixels.
  ASSERT_EQ(bytes.size(), 1078u);
  // The height field at offset 22 is little-endian 0xFFFFFFF0, that is -16. A negative height
  // tells a BMP reader that the rows run from top to bottom.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 22, bytes.begin() + 26),
            (std::vector<std::uint8_t>{0xF0, 0xFF, 0xFF, 0xFF}));
  // First pixel keeps its zero alpha: the picture has real transparency.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.begin() + 62),
            (std::vector<std::uint8_t>{30, 20, 10, 0, 30, 20, 10, 128}));
}

TEST(IconDataUrl, NoAlphaAnywhereMeansOpaqueAndBadPicturesGiveNone) {
  // With each alpha at zero the picture would be invisible, so the channel is taken as unused and
  // both pixels become 255.
  const std::vector<std::uint8_t> zero_alpha = {1, 2, 3, 0, 4, 5, 6, 0};
  auto bytes = testing::bmp_bytes(*icon_data_url({zero_alpha, 2, 1, 8, 4}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{3, 2, 1, 255, 6, 5, 4, 255}));
  // Three channels carry no alpha at all, so 255 is added and the colours are reversed to blue,
  // green, red.
  const std::vector<std::uint8_t> rgb = {1, 2, 3};
  bytes = testing::bmp_bytes(*icon_data_url({rgb, 1, 1, 3, 3}));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 54, bytes.end()),
            (std::vector<std::uint8_t>{3, 2, 1, 255}));
  EXPECT_FALSE(icon_data_url({zero_alpha, 0, 1, 8, 4}));
  // Two rows of 8 bytes need 16, and the buffer holds 8.
  EXPECT_FALSE(icon_data_url({zero_alpha, 2, 2, 8, 4}));  // too few bytes
  // Two pixels of 4 bytes need a stride of at least 8.
  EXPECT_FALSE(icon_data_url({zero_alpha, 2, 1, 4, 4}));  // stride shorter than a row
}

}  // namespace
}  // namespace pelko::notifications
