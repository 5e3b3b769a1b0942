// The media provider against scripted players on the sandbox's session bus.
#include "media/mpris_provider.hpp"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "media/mpris_player.hpp"
#include "platform/dbus/bus.hpp"
#include "support/fake_player.hpp"
#include "support/wait_until.hpp"

namespace pelko::media {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Puts scripted FakePlayer objects on the session bus and compares what one MprisProvider answers
// with what the scripts serve. A test creates its players, checks on_bus before the first query,
// then alternates update, which changes a player's answers while it stays on the bus, with
// query_state and control. What reached a player is read back through calls. The tests share one
// bus, so a player's name matters twice: it sets the order among players, and a name left over
// from an earlier test could still be found.
std::string file_url(const std::filesystem::path& path) {
  gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  std::string out(uri);
  g_free(uri);
  return out;
}

// Players of earlier tests leave the bus shortly after they end.
bool no_players_left() {
  auto bus = platform::dbus::session_bus();
  const auto deadline = std::chrono::steady_clock::now() + pelko::testing::kDeadline;
  while (std::chrono::steady_clock::now() < deadline) {
    auto names = platform::dbus::list_names(bus->get(), pelko::testing::kDeadline);
    // A failed listing counts as "not yet" and is tried again after 20 ms, so false means that the
    // deadline passed without one empty listing.
    if (names && mpris_candidates(*names).empty()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

struct Mpris : ::testing::Test {
  // GoogleTest builds a new fixture for each test, so a session the provider remembers from one
  // test cannot show up in the next.
  MprisProvider provider;
  testing::TempDir dir;
};

TEST_F(Mpris, WithoutPlayersTheDefaultStateAndNoSessionToControl) {
  ASSERT_TRUE(no_players_left());
  // Having no player is a normal answer for query_state but an error for control, which has
  // nothing to send the command to.
  EXPECT_EQ(provider.query_state(), MediaState{});
  EXPECT_EQ(provider.control(MediaCommand::TogglePlayPause).error(), kNoActiveSessionText);
}

TEST_F(Mpris, ReadsThePlayersStateFieldByField) {
  testing::FakePlayer player("fields", R"({
    "status": "Paused", "position": 61234567,
    "metadata": {"xesam:title": "Ünïcode ✓", "xesam:artist": ["One", "Two"],
                 "xesam:album": "Album", "mpris:length": 180000000}})");
  ASSERT_TRUE(player.on_bus());
  // The bus carries microseconds and the state holds milliseconds, cut and not rounded: 61234567
  // gives 61234, where rounding would give 61235. Several artists are joined with a comma and a
  // space.
  EXPECT_EQ(provider.query_state(), (MediaState{.is_playing = false,
                                                .title = "Ünïcode ✓",
                                                .artist = "One, Two",
                                                .album = "Album",
                                                .position_ms = 61234,
                                                .duration_ms = 180000,
                                                .has_session = true}));

  // A mistyped title or a negative time degrades only that field.
  player.update(R"({"status": "Playing", "position": -5,
                    "metadata": {"xesam:title": 7, "xesam:artist": "Solo"}})");
  // The new metadata replaces the old as a whole, so album and duration fall back to their
  // defaults along with the mistyped title and the negative position. An artist given as a plain
  // string instead of a list is still read.
  EXPECT_EQ(provider.query_state(),
            (MediaState{.is_playing = true, .artist = "Solo", .has_session = true}));
}

TEST_F(Mpris, TheCurrentSessionIsTheFirstPlayingPlayerElseTheFirstByName) {
  testing::FakePlayer b("bravo", R"({"status": "Paused", "metadata": {"xesam:title": "B"}})");
  testing::FakePlayer c("charlie", R"({"status": "Stopped", "metadata": {"xesam:title": "C"}})");
  ASSERT_TRUE(b.on_bus() && c.on_bus());
  // Nothing plays yet, so the name decides: bravo comes before charlie.
  EXPECT_EQ(provider.query_state()->title, "B");
  // An update changes just the keys it names. The title stays "C", and playing now outranks the
  // earlier name.
  c.update(R"({"status": "Playing"})");
  EXPECT_EQ(provider.query_state()->title, "C");

  // The proxy follows the player used last: it goes first, and counts once.
  testing::FakePlayer proxy("playerctld",
                            R"({"status": "Paused", "metadata": {"xesam:title": "P"}})");
  ASSERT_TRUE(proxy.on_bus());
  EXPECT_EQ(provider.query_state()->title, "C");
  c.update(R"({"status": "Paused"})");
  // With charlie paused nobody plays, and the proxy wins although "bravo" sorts before
  // "playerctld".
  EXPECT_EQ(provider.query_state()->title, "P");
}

// The page's own sounds make WebKit's web process (a child of the program)
// offer a player; here a child of the test under WebKit's name stands in.
TEST_F(Mpris, TheProgramsOwnWebProcessIsNeverTheSession) {
  const auto web_process = dir.path() / "WebKitWebProcess";
  std::filesystem::create_symlink(PELKO_FAKE_MPRIS_PLAYER, web_process);
  // This player would win on both counts, as it plays and its name sorts first, so the answer "Z"
  // can only come from leaving it out.
  testing::FakePlayer own("aaa", R"({"status": "Playing", "metadata": {"xesam:title": "Own"}})",
                          web_process.string());
  testing::FakePlayer other("zulu", R"({"status": "Paused", "metadata": {"xesam:title": "Z"}})");
  ASSERT_TRUE(own.on_bus() && other.on_bus());
  EXPECT_EQ(provider.query_state()->title, "Z");
  EXPECT_EQ(provider.control(MediaCommand::TogglePlayPause), true);
  EXPECT_THAT(own.calls(), IsEmpty());
  EXPECT_THAT(other.calls(), ElementsAre("PlayPause"));
}

TEST_F(Mpris, APlayerThatDoesNotAnswerCostsOneTimeoutAndIsPassedOver) {
  // alpha is playing and first by name, so it would be the session if it answered in time.
  testing::FakePlayer hung("alpha", R"({"status": "Playing", "hang_ms": 3000})");
  testing::FakePlayer fine("zulu", R"({"status": "Paused", "metadata": {"xesam:title": "Z"}})");
  ASSERT_TRUE(hung.on_bus() && fine.on_bus());
  EXPECT_EQ(provider.query_state()->title, "Z");
}

TEST_F(Mpris, APlayerThatMissesItsDeadlineKeepsItsSessionAsItLastWas) {
  testing::FakePlayer slow("slow", R"({"status": "Playing", "metadata": {"xesam:title": "S"}})");
  ASSERT_TRUE(slow.on_bus());
  // This first query gives the provider a state to fall back on when the player stops answering.
  const auto before = provider.query_state();
  ASSERT_TRUE(before && before->has_session);
  // The title changes together with the delay, so an answer that did get through would differ from
  // the remembered state.
  slow.update(R"({"hang_ms": 3000, "metadata": {"xesam:title": "changed meanwhile"}})");
  const auto during = provider.query_state();
  ASSERT_TRUE(during.has_value());
  EXPECT_EQ(*during, *before);
  slow.update(R"({"hang_ms": 0})");
  EXPECT_EQ(provider.query_state()->title, "changed meanwhile");
}

TEST_F(Mpris, CommandsAnswerTheMatchingCanFlag) {
  testing::FakePlayer player("controls", R"({"status": "Paused",
    "can": {"CanPlay": true, "CanPause": true, "CanGoNext": false},
    "fail": {"Previous": "The tape is stuck"}})");
  ASSERT_TRUE(player.on_bus());

  // The false here means that the player's flag refuses the command; a command that was sent and
  // failed gives an error instead, as Previous does below.
  EXPECT_EQ(provider.control(MediaCommand::Next), false);  // declined: never sent
  EXPECT_EQ(provider.control(MediaCommand::TogglePlayPause), true);
  EXPECT_TRUE(provider.query_state()->is_playing);
  // CanGoPrevious is not served: the command is sent, and its error answered.
  EXPECT_EQ(provider.control(MediaCommand::Previous).error(),
            "The tape is stuck (org.example.FakePlayer.Broken)");
  EXPECT_THAT(player.calls(), ElementsAre("PlayPause", "Previous"));

  // CanControl overrules the other flags: both play flags are true, yet the toggle is declined and
  // the list of calls does not grow.
  player.update(R"({"can": {"CanControl": false, "CanPlay": true, "CanPause": true}})");
  EXPECT_EQ(provider.control(MediaCommand::TogglePlayPause), false);
  EXPECT_THAT(player.calls(), ElementsAre("PlayPause", "Previous"));
}

TEST_F(Mpris, ArtworkOnlyFromLocalRegularFilesWithinTheBound) {
  const auto cover = dir.path() / "cover.png";
  std::ofstream(cover, std::ios::binary) << "\x89PNG\r\n";
  const auto fifo = dir.path() / "fifo";
  // Opening a FIFO for reading normally blocks until a writer comes, and this one has none, so the
  // file's type has to be known before it is read.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const auto big = dir.path() / "big.jpg";
  { std::ofstream(big, std::ios::binary).close(); }
  // Growing the empty file gives it its size without writing five million bytes.
  std::filesystem::resize_file(big, 5'000'000);

  testing::FakePlayer player("art", R"({"status": "Playing"})");
  ASSERT_TRUE(player.on_bus());
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {file_url(cover), "data:image/jpeg;base64,iVBORw0K"},
      {file_url(fifo), std::nullopt},
      {file_url(big), std::nullopt},
      {"https://example.com/cover.jpg", std::nullopt},
  };
  for (const auto& [url, expected] : cases) {
    // Just the metadata is replaced, so the player keeps playing and refused artwork must leave
    // the session in place. The six bytes of the cover become the eight base64 characters
    // iVBORw0K, without padding.
    player.update(R"({"metadata": {"mpris:artUrl": ")" + url + R"("}})");
    auto state = provider.query_state();
    ASSERT_TRUE(state.has_value()) << url;
    EXPECT_EQ(state->thumbnail_base64, expected) << url;
    EXPECT_TRUE(state->has_session);
  }
}

}  // namespace
}  // namespace pelko::media
