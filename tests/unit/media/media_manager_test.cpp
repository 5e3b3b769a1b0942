// The media cache, the poller's change rule and the toggle's flow, over a
// scripted provider.
#include "media/media_manager.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "fakes/fake_host.hpp"

namespace pelko::media {
namespace {

using std::chrono::milliseconds;

// Answers queued results in order; records every command it was sent.
class ScriptedProvider final : public MediaProvider {
 public:
  // States and control answers wait in separate queues, so a test can script both before it starts
  // a toggle, whichever is asked for first.
  void queue_state(Expected<MediaState> state) {
    std::lock_guard lock(mutex_);
    states_.push_back(std::move(state));
  }
  void queue_control(Expected<bool> answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(std::move(answer));
  }
  // Lets a test see that a refresh on another thread has taken its state.
  std::size_t pending_states() const {
    std::lock_guard lock(mutex_);
    return states_.size();
  }
  std::vector<MediaCommand> commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
  }

  // An empty queue answers with a failure and doesn't block, so an unexpected extra query behaves
  // like a provider error.
  Expected<MediaState> query_state() override {
    std::lock_guard lock(mutex_);
    if (states_.empty()) return fail("nothing scripted");
    auto next = std::move(states_.front());
    states_.pop_front();
    return next;
  }
  // The command is recorded before the answer is looked up, so commands that fail are listed too.
  Expected<bool> control(MediaCommand command) override {
    std::lock_guard lock(mutex_);
    commands_.push_back(command);
    if (answers_.empty()) return fail("nothing scripted");
    auto next = std::move(answers_.front());
    answers_.pop_front();
    return next;
  }

 private:
  // Guards both queues and the command list, since the worker's thread may query while the test
  // thread looks on. Mutable so that the const readers can lock it.
  mutable std::mutex mutex_;
  std::deque<Expected<MediaState>> states_;
  std::deque<Expected<bool>> answers_;
  std::vector<MediaCommand> commands_;
};

// A session with fixed artist, album and duration and no artwork, so two results differ only in
// title and position.
MediaState playing(std::string title, std::uint64_t position_ms) {
  return MediaState{.is_playing = true,
                    .title = std::move(title),
                    .artist = "Artist",
                    .album = "Album",
                    .position_ms = position_ms,
                    .duration_ms = 180'000,
                    .has_session = true};
}

// Missing artwork is null, while missing texts are empty strings.
TEST(MediaStateJson, AllKeysInOrderWithNullArtwork) {
  EXPECT_EQ(Json(MediaState{}).dump(),
            R"({"is_playing":false,"title":"","artist":"","album":"","thumbnail_base64":null,)"
            R"("position_ms":0,"duration_ms":0,"has_session":false})");
  MediaState with_art = playing("T", 1);
  with_art.thumbnail_base64 = "data:image/jpeg;base64,AA==";
  EXPECT_EQ(Json(with_art)["thumbnail_base64"], "data:image/jpeg;base64,AA==");
}

// The rule decides what is announced, not what is stored. Positions are compared by whole seconds:
// 10'400 and 10'999 are both second 10, while 11'000 is 11 and 9'999 is 9. Album and artwork alone
// don't count, and without a session on either side the position doesn't either.
TEST(MediaChangeRule, Table) {
  const MediaState base = playing("Song", 10'400);
  struct Case {
    const char* what;
    MediaState old_state;
    MediaState new_state;
    bool changed;
  };
  // Copies the base state and applies one change, so each row tests a single field.
  auto with = [&](auto change) {
    MediaState state = base;
    change(state);
    return state;
  };
  const Case cases[] = {
      {"same state", base, base, false},
      {"position within the same second", base, with([](auto& s) { s.position_ms = 10'999; }),
       false},
      {"position into the next second", base, with([](auto& s) { s.position_ms = 11'000; }), true},
      {"position back a second", base, with([](auto& s) { s.position_ms = 9'999; }), true},
      {"album only", base, with([](auto& s) { s.album = "Other"; }), false},
      {"artwork only", base, with([](auto& s) { s.thumbnail_base64 = "data:x"; }), false},
      {"title", base, with([](auto& s) { s.title = "Next"; }), true},
      {"artist", base, with([](auto& s) { s.artist = "Someone"; }), true},
      {"playing flag", base, with([](auto& s) { s.is_playing = false; }), true},
      {"duration", base, with([](auto& s) { s.duration_ms = 1; }), true},
      {"first session", MediaState{}, base, true},
      {"session gone", base, MediaState{}, true},
      {"no session, positions differ", MediaState{.position_ms = 5'000},
       MediaState{.position_ms = 9'000}, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(media_state_changed(c.old_state, c.new_state), c.changed) << c.what;
}

// Polling gets faster with activity: 2000 ms without a session, 1200 ms with a paused one, 400 ms
// while playing.
TEST(MediaPollInterval, FollowsTheCachedState) {
  EXPECT_EQ(poll_interval(MediaState{}), milliseconds(2000));
  EXPECT_EQ(poll_interval(MediaState{.has_session = true}), milliseconds(1200));
  EXPECT_EQ(poll_interval(playing("x", 0)), milliseconds(400));
}

// Members are initialised in the order they are declared, and that order matters: app and host
// refer into fake, and manager is built from provider and worker.
struct MediaFixture : ::testing::Test {
  std::pair<framework::AppHandle, std::shared_ptr<testing::FakeHost>> fake =
      testing::make_fake_app();
  framework::AppHandle& app = fake.first;
  testing::FakeHost& host = *fake.second;
  std::shared_ptr<ScriptedProvider> provider = std::make_shared<ScriptedProvider>();
  Worker worker;
  std::shared_ptr<MediaManager> manager =
      std::make_shared<MediaManager>(provider, worker.run_later());

  std::vector<MediaState> announced() const {
    std::vector<MediaState> out;
    for (const auto& event : host.events_named(kMediaStateChangedEvent)) {
      MediaState state;
      state.is_playing = event.payload["is_playing"];
      state.title = event.payload["title"];
      state.has_session = event.payload["has_session"];
      state.position_ms = event.payload["position_ms"];
      out.push_back(state);
    }
    return out;
  }
};

using MediaPollerTick = MediaFixture;

// One poller runs through all steps, and each tick is compared with the state stored by the tick
// before. Event counts are therefore running totals.
TEST_F(MediaPollerTick, AnnouncesChangesStoresEverythingAndKeepsTheCacheOnFailure) {
  MediaPoller poller(*manager, app);
  EXPECT_EQ(poller.next_interval(), milliseconds(2000));

  provider->queue_state(MediaState{});  // no player: equals the cache
  poller.tick();
  EXPECT_TRUE(host.events().empty());

  provider->queue_state(playing("Song", 1'000));  // first session
  poller.tick();
  ASSERT_EQ(host.events_named(kMediaStateChangedEvent).size(), 1u);
  EXPECT_EQ(host.events()[0].payload, Json(playing("Song", 1'000)));
  EXPECT_EQ(poller.next_interval(), milliseconds(400));

  // 1'000, 1'400 and 1'800 all lie in second 1, so the first two ticks are silent. 2'200 enters
  // second 2 and brings the total to two events.
  provider->queue_state(playing("Song", 1'400));
  provider->queue_state(playing("Song", 1'800));
  provider->queue_state(playing("Song", 2'200));
  for (int i = 0; i < 3; ++i)
    poller.tick();
  EXPECT_EQ(host.events_named(kMediaStateChangedEvent).size(), 2u);  // only at 2 s

  // 2'300 stays in second 2, which leaves the album as the only other difference from the cache.
  auto new_album = playing("Song", 2'300);
  new_album.album = "Deluxe";
  provider->queue_state(new_album);
  poller.tick();
  EXPECT_EQ(host.events_named(kMediaStateChangedEvent).size(), 2u);
  EXPECT_EQ(manager->get_state().album, "Deluxe");  // stored, not announced

  // A failed query must not look like a player that went away: the cached state stays, nothing is
  // sent, and the interval is still that of a playing session.
  provider->queue_state(fail("bus gone"));
  poller.tick();
  EXPECT_EQ(manager->get_state(), new_album);
  EXPECT_EQ(poller.next_interval(), milliseconds(400));
  EXPECT_EQ(host.events_named(kMediaStateChangedEvent).size(), 2u);
}

// The state is stored even though its announcement fails, so the cache doesn't depend on the page
// being reachable.
TEST_F(MediaPollerTick, AFailedEmissionIsIgnored) {
  MediaPoller poller(*manager, app);
  host.fail_emission("page gone");
  provider->queue_state(playing("Song", 0));
  poller.tick();
  EXPECT_EQ(manager->get_state(), playing("Song", 0));
}

using MediaToggle = MediaFixture;

// A toggle sends one command, announces the cached state at once, and schedules a refresh that
// later announces the real one. Each of these happens for every kind of answer.
TEST_F(MediaToggle, AnswersInvertsAnnouncesAndRefreshes) {
  struct Case {
    const char* what;
    Expected<bool> answer;
    bool inverted;
  };
  // What counts is whether the session answered, not what: a declined toggle (false) still inverts
  // the flag, while a failure announces the cache unchanged.
  const Case cases[] = {
      {"accepted", true, true},
      {"declined", false, true},
      {"failing", fail("Broken (org.example.Error)"), false},
      {"no session", fail(kNoActiveSessionText), false},
  };
  for (const auto& c : cases) {
    // These locals hide the fixture's members of the same names. Each row needs an empty cache and
    // its own event list, or the counts below would add up across rows.
    auto fake = testing::make_fake_app();
    auto provider = std::make_shared<ScriptedProvider>();
    // The refresh waits with the test until it has seen the first event.
    int pause_ms = 0;
    std::function<void()> refresh;
    // Instead of a worker, this scheduler only keeps the pause and the job. The job can't run
    // before the test calls it, so exactly one event exists when the first check is made.
    auto manager = std::make_shared<MediaManager>(
        provider, [&pause_ms, &refresh](milliseconds pause, std::function<void()> job) {
          pause_ms = static_cast<int>(pause.count());
          refresh = std::move(job);
        });
    provider->queue_control(c.answer);
    provider->queue_state(playing("Real", 5'000));

    auto answer = toggle_play_pause(*manager, fake.first);

    // The caller gets the provider's answer as it is, errors included.
    EXPECT_EQ(answer, c.answer) << c.what;
    EXPECT_THAT(provider->commands(), ::testing::ElementsAre(MediaCommand::TogglePlayPause));
    // At once: the cache, inverted when the session answered.
    auto first = fake.second->events_named(kMediaStateChangedEvent);
    // The cache starts empty, so inverting makes is_playing true while has_session stays false. An
    // event with has_session true would mean the refresh had already run.
    ASSERT_EQ(first.size(), 1u) << c.what;
    EXPECT_EQ(first[0].payload["is_playing"], c.inverted) << c.what;
    EXPECT_EQ(first[0].payload["has_session"], false) << c.what;
    // Calling an empty std::function throws, so a missing refresh has to stop the test here.
    ASSERT_TRUE(refresh) << c.what;
    refresh();
    // Later: what the session really reports, stored and sent.
    auto both = fake.second->wait_for(kMediaStateChangedEvent, 2);
    ASSERT_EQ(both.size(), 2u) << c.what;
    EXPECT_EQ(both[1].payload, Json(playing("Real", 5'000))) << c.what;
    EXPECT_EQ(manager->get_state(), playing("Real", 5'000)) << c.what;
    EXPECT_EQ(pause_ms, 150) << c.what;
  }
}

// Uses the fixture's real worker, so the refresh runs later on its own and the test has to wait
// for it.
TEST_F(MediaToggle, ARefreshThatFailsStoresAndSendsNothing) {
  provider->queue_control(true);
  provider->queue_state(fail("no bus"));
  ASSERT_EQ(toggle_play_pause(*manager, app), true);
  // Bounds the wait: if the refresh never asks for a state, the assertion after the loop fails
  // instead of the test hanging.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (provider->pending_states() > 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(milliseconds(5));
  ASSERT_EQ(provider->pending_states(), 0u);
  // The one event is the immediate announcement. The cache still holds the inverted flag, which
  // shows that the toggle stores its guess and a failed refresh doesn't take it back.
  EXPECT_EQ(host.events_named(kMediaStateChangedEvent).size(), 1u);
  EXPECT_TRUE(manager->get_state().is_playing);
}

// Unlike the toggle, skipping leaves cache and events alone whether it succeeds or fails; the
// result goes back to the caller unchanged.
TEST_F(MediaFixture, NextAndPreviousOnlyForwardTheCommand) {
  provider->queue_control(true);
  provider->queue_control(fail(kNoActiveSessionText));
  EXPECT_EQ(skip_next(*manager), true);
  EXPECT_EQ(skip_previous(*manager), Expected<bool>(fail(kNoActiveSessionText)));
  EXPECT_THAT(provider->commands(),
              ::testing::ElementsAre(MediaCommand::Next, MediaCommand::Previous));
  EXPECT_TRUE(host.events().empty());
  EXPECT_EQ(manager->get_state(), MediaState{});
}

}  // namespace
}  // namespace pelko::media
