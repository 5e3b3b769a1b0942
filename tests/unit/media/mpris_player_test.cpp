// Reading players' Player properties and choosing the current session.
#include "media/mpris_player.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/text.hpp"

namespace pelko::media {
namespace {

using ::testing::ElementsAre;

// A GetAll reply: ({properties}) built from GVariant text.
struct Reply {
  // g_variant_new_parsed returns a floating reference; sinking it makes this struct the owner, and
  // that is the reference the destructor gives back.
  explicit Reply(const char* text) : value(g_variant_ref_sink(g_variant_new_parsed(text))) {}
  ~Reply() { g_variant_unref(value); }
  GVariant* value;
};

TEST(MprisCandidates, ProxyFirstThenPlayersByNameEachOnce) {
  // Three of these names must be dropped: the unique name ":1.42", the bare prefix with nothing
  // after its last dot, and "MediaPlayer2Extra", which shares the prefix's text but not the dot.
  // The proxy stands after vlc in the input, so its first place in the result comes from a rule
  // and not from the input order.
  const std::vector<std::string> names = {"org.freedesktop.DBus",
                                          "org.mpris.MediaPlayer2.vlc",
                                          ":1.42",
                                          "org.mpris.MediaPlayer2.playerctld",
                                          "org.mpris.MediaPlayer2.",
                                          "org.mpris.MediaPlayer2.audacious",
                                          "org.mpris.MediaPlayer2Extra"};
  EXPECT_THAT(mpris_candidates(names),
              ElementsAre("org.mpris.MediaPlayer2.playerctld", "org.mpris.MediaPlayer2.audacious",
                          "org.mpris.MediaPlayer2.vlc"));
  EXPECT_TRUE(mpris_candidates({}).empty());
}

TEST(MprisProperties, ReadsEveryFieldItUses) {
  // The comma before the closing parenthesis makes this a one-element tuple, the shape of a GetAll
  // reply. Angle brackets box each value as a variant, and the int64 prefix is needed because a
  // bare integer would be parsed as int32.
  Reply reply(R"(({
    'PlaybackStatus': <'Playing'>,
    'Position': <int64 12345678>,
    'CanControl': <true>, 'CanPlay': <true>, 'CanPause': <false>,
    'CanGoNext': <true>, 'CanGoPrevious': <false>,
    'Metadata': <{'xesam:title': <'Song'>, 'xesam:artist': <['A', 'B']>,
                  'xesam:album': <'Album'>, 'mpris:artUrl': <'file:///a.jpg'>,
                  'mpris:length': <int64 180000000>, 'mpris:trackid': <objectpath '/t/1'>}>
  },))");
  const auto player = read_player_properties(reply.value);
  EXPECT_TRUE(player.playing);
  EXPECT_EQ(player.title, "Song");
  // An array of artists becomes one text joined with a comma and a space.
  EXPECT_EQ(player.artist, "A, B");
  EXPECT_EQ(player.album, "Album");
  EXPECT_EQ(player.art_url, "file:///a.jpg");
  EXPECT_EQ(player.position_us, 12345678);
  EXPECT_EQ(player.length_us, 180000000);
  // The Can fields are optionals, so false here means the player said no, which differs from a
  // player that did not say.
  EXPECT_EQ(player.can_control, true);
  EXPECT_EQ(player.can_play, true);
  EXPECT_EQ(player.can_pause, false);
  EXPECT_EQ(player.can_go_next, true);
  EXPECT_EQ(player.can_go_previous, false);

  // The stub loader echoes the URL it is given, so the expected thumbnail shows that the art URL
  // reached it unchanged. Times go from microseconds to whole milliseconds: 12345678 becomes
  // 12345.
  const auto state = media_state_from(
      player, [](const std::string& url) { return std::optional<std::string>("art of " + url); });
  EXPECT_EQ(state, (MediaState{.is_playing = true,
                               .title = "Song",
                               .artist = "A, B",
                               .album = "Album",
                               .thumbnail_base64 = "art of file:///a.jpg",
                               .position_ms = 12345,
                               .duration_ms = 180000,
                               .has_session = true}));
}

TEST(MprisProperties, EachFieldDegradesOnItsOwn) {
  // Position, CanGoNext, the title and the album have types the reader does not take, while the
  // artist as plain text and the length as uint64 are variants it accepts. Each bad value falls
  // back alone and leaves its neighbours readable.
  Reply reply(R"(({
    'PlaybackStatus': <'Paused'>,
    'Position': <'soon'>,
    'CanGoNext': <'yes'>,
    'Metadata': <{'xesam:title': <42>, 'xesam:artist': <'Solo'>, 'xesam:album': <['x']>,
                  'mpris:length': <uint64 90000000>}>
  },))");
  const auto player = read_player_properties(reply.value);
  EXPECT_FALSE(player.playing);
  EXPECT_EQ(player.title, "");
  EXPECT_EQ(player.artist, "Solo");  // a plain text artist is taken as it is
  EXPECT_EQ(player.album, "");
  EXPECT_EQ(player.position_us, 0);
  EXPECT_EQ(player.length_us, 90000000);
  // A value of the wrong type counts as unsaid, not as false: accepts_command gives nullopt for an
  // unsaid property, and a false would block the command.
  EXPECT_EQ(player.can_go_next, std::nullopt);
  EXPECT_EQ(player.can_play, std::nullopt);

  // An empty dictionary has no entries to infer a type from, so the text has to state it with
  // @a{sv}.
  Reply no_metadata("(@a{sv} {},)");
  const auto bare = media_state_from(read_player_properties(no_metadata.value),
                                     [](const std::string&) -> std::optional<std::string> {
                                       // The loader must not be called when there is no art URL,
                                       // so reaching this line fails the test.
                                       ADD_FAILURE() << "no art URL, no read";
                                       return {};
                                     });
  // A reply with no properties still counts as a session; the other fields stay at their defaults.
  EXPECT_EQ(bare, MediaState{.has_session = true});
}

TEST(MprisProperties, TextsAreCutToTheNameLimit) {
  const std::string huge(1'000'000, 'x');
  // The last character kept takes two bytes: it is kept whole, the next one not.
  const std::string straddling = std::string(kMaxOutsideNameChars - 1, 'a') + "\xC3\xBC" + "b";
  // The builder takes over the floating values added to it, so the strings made below need no
  // unref of their own.
  GVariantBuilder metadata;
  g_variant_builder_init(&metadata, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_string(huge.c_str()));
  g_variant_builder_add(&metadata, "{sv}", "xesam:album", g_variant_new_string(straddling.c_str()));
  // Joined in full this would be 100,000 names of 4 bytes and 99,999 separators of 2, or 599,998
  // bytes, so the limit has to apply to the joined text as well as to single strings.
  std::vector<const char*> artists(100'000, "Band");
  g_variant_builder_add(&metadata, "{sv}", "xesam:artist",
                        g_variant_new_strv(artists.data(), static_cast<gssize>(artists.size())));
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE_VARDICT);
  g_variant_builder_add(&properties, "{sv}", "Metadata", g_variant_builder_end(&metadata));
  // Passing a builder for a{sv} ends it and consumes its contents, so it has no separate end or
  // clear call. Sinking the result gives this test one reference to release.
  GVariant* reply = g_variant_ref_sink(g_variant_new("(a{sv})", &properties));

  const auto player = read_player_properties(reply);
  // The reply is released before any field is checked, so the properties must hold their own
  // copies of the texts.
  g_variant_unref(reply);
  EXPECT_EQ(player.title, huge.substr(0, kMaxOutsideNameChars));
  // The limit counts characters, not bytes: kMaxOutsideNameChars - 1 letters plus one two-byte
  // character fill it exactly, which takes kMaxOutsideNameChars + 1 bytes. The final "b" is the
  // first character over the limit.
  EXPECT_EQ(player.album, straddling.substr(0, kMaxOutsideNameChars + 1));
  // These names are plain ASCII, so bytes and characters agree here. The cut may fall in the
  // middle of a name.
  EXPECT_EQ(player.artist.size(), kMaxOutsideNameChars);
  EXPECT_TRUE(player.artist.starts_with("Band, Band"));
}

TEST(MprisProperties, MicrosecondsTruncateToMillisecondsAndNegativesAreZero) {
  // Division drops the remainder, so 999 gives 0 and 1,234,567 gives 1,234. The case of -5,000,000
  // needs the clamp: divided and then converted to unsigned, it would wrap to a huge number.
  // INT64_MAX checks that the top of the range passes without overflow.
  const std::pair<std::int64_t, std::uint64_t> cases[] = {
      {0, 0},
      {999, 0},
      {1'000, 1},
      {1'234'567, 1'234},
      {-1, 0},
      {-5'000'000, 0},
      {INT64_MAX, static_cast<std::uint64_t>(INT64_MAX / 1000)}};
  for (const auto& [microseconds, milliseconds] : cases)
    EXPECT_EQ(microseconds_to_ms(microseconds), milliseconds) << microseconds;
}

TEST(MprisSession, FirstPlayingElseFirstReadable) {
  const PlayerProperties paused{};
  const PlayerProperties playing{.playing = true};
  using Players = std::vector<std::optional<PlayerProperties>>;
  // The result is an index into the given list, and nullopt when there is nothing to choose.
  EXPECT_EQ(choose_session(Players{}), std::nullopt);
  EXPECT_EQ(choose_session(Players{std::nullopt, std::nullopt}), std::nullopt);
  // Unreadable players keep their places, so the index still fits the caller's list. Playing at 2
  // beats the earlier paused player at 1, and the first of the two playing ones wins.
  EXPECT_EQ(choose_session(Players{std::nullopt, paused, playing, playing}), 2u);
  EXPECT_EQ(choose_session(Players{std::nullopt, paused, paused}), 1u);
}

TEST(MprisOwnPlayer, ThisProgramAndTheWebProcessesItStarted) {
  using platform::procfs::ProcessInfo;
  const pid_t self = 100;
  // The names below stop at 15 characters because Linux cuts a process name there, so
  // "WebKitWebProces" is the full text a comparison would see.
  auto process = [](pid_t pid, pid_t parent, std::string name) {
    return std::optional(ProcessInfo{pid, parent, 'S', 0, std::move(name)});
  };
  // A web process counts as ours only when both its name and its parent fit: 300 has the right
  // parent but another name, 400 the right name but parent 1. The owner 100 is recognised by its
  // pid alone, even with no process information.
  const struct {
    pid_t owner;
    std::optional<ProcessInfo> info;
    bool own;
  } cases[] = {
      {100, process(100, 1, "pelko"), true},
      {100, std::nullopt, true},
      {200, process(200, 100, "WebKitWebProces"), true},
      {201, process(201, 100, "WebKitGPUProces"), true},
      {300, process(300, 100, "helper"), false},         // another child of ours
      {400, process(400, 1, "WebKitWebProces"), false},  // another program's page
      {500, std::nullopt, false},                        // ended meanwhile
      {0, std::nullopt, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_own_player(c.owner, c.info, self), c.own) << c.owner;
}

TEST(MprisControl, TheMatchingCanPropertyDecides) {
  PlayerProperties player;
  EXPECT_EQ(accepts_command(player, MediaCommand::Next), std::nullopt);  // unsaid: send it
  player.can_go_next = false;
  player.can_go_previous = true;
  player.can_play = true;
  player.can_pause = false;
  // Each answer comes from the property that belongs to the command, so a false for Next leaves
  // Previous allowed.
  EXPECT_EQ(accepts_command(player, MediaCommand::Next), false);
  EXPECT_EQ(accepts_command(player, MediaCommand::Previous), true);
  EXPECT_EQ(accepts_command(player, MediaCommand::TogglePlayPause), true);  // paused: CanPlay
  player.playing = true;
  EXPECT_EQ(accepts_command(player, MediaCommand::TogglePlayPause), false);  // playing: CanPause
  // A false CanControl overrides the rest: can_go_previous is still true here, yet Previous is now
  // refused.
  player.can_control = false;
  EXPECT_EQ(accepts_command(player, MediaCommand::Previous), false);
  EXPECT_STREQ(player_method(MediaCommand::TogglePlayPause), "PlayPause");
  EXPECT_STREQ(player_method(MediaCommand::Next), "Next");
  EXPECT_STREQ(player_method(MediaCommand::Previous), "Previous");
}

}  // namespace
}  // namespace pelko::media
