// The input monitor's rules, over a scripted keyboard, backlight and clock.
#include "system_events/input_monitor.hpp"

#include <gtest/gtest.h>

#include <deque>

#include "fakes/fake_host.hpp"
#include "fakes/scripted_events.hpp"

namespace pelko::system_events {
namespace {

using testing::make_fake_app;

// The state lives outside the watch because the monitor owns the watch. A test changes these
// fields and reads the counters while the monitor is using them.
struct ScriptedKeyboard {
  LockKeys locks;
  bool hit = false;
  bool watched = false;
  int hit_queries = 0;
};

class ScriptedWatch final : public InputWatch {
 public:
  explicit ScriptedWatch(ScriptedKeyboard& keyboard) : keyboard_(keyboard) {}
  LockKeys lock_keys() override { return keyboard_.locks; }
  void watch_typing(bool on) override {
    keyboard_.watched = on;
    // Turning the watch off drops a waiting hit, so a key pressed before the switch went off can't
    // surface after it is on again.
    if (!on) keyboard_.hit = false;
  }
  bool take_typing_hit() override {
    ++keyboard_.hit_queries;
    // Taking a hit clears it, so one press is answered once. A test must set it again before each
    // tick that should see typing.
    return std::exchange(keyboard_.hit, false);
  }
  // Returns at once without sleeping. The tests on this fake call tick() directly and don't depend
  // on waiting.
  bool wait(std::optional<std::chrono::milliseconds>, bool) override { return false; }
  void wake() override {}

 private:
  ScriptedKeyboard& keyboard_;
};

class InputMonitorTest : public ::testing::Test {
 protected:
  // The callbacks hold this fixture's address, so the monitor must not outlive it. Tests keep it
  // as a local, which is destroyed before the fixture's members.
  InputMonitor make_monitor() {
    return InputMonitor(
        app, std::make_unique<ScriptedWatch>(keyboard),
        [this]() -> std::optional<std::uint8_t> {
          // Failed readings are counted as well, so a test can tell a monitor that stopped polling
          // from one that keeps getting no answer.
          ++brightness_reads;
          if (brightness.empty()) return std::nullopt;
          auto value = brightness.front();
          // The last value stays in the queue and is repeated. An empty queue means there is no
          // panel.
          if (brightness.size() > 1) brightness.pop_front();
          return value;
        },
        [this] { return now_ms; }, typing,
        [this] {
          // A second clock, separate from now_ms: this one paces the brightness readings, while
          // now_ms times the typing pulses. A test can move either without the other.
          return std::chrono::steady_clock::time_point(std::chrono::milliseconds(steady_ms));
        });
  }
  // A check as the thread made them before it slept on events: every 90 ms.
  void tick_after_90ms(InputMonitor& monitor) {
    // Moves the steady clock only, so the typing time stands still during brightness tests.
    steady_ms += 90;
    monitor.tick();
  }
  std::vector<Json> payloads(std::string_view name) {
    std::vector<Json> out;
    for (const auto& event : host->events_named(name))
      out.push_back(event.payload);
    return out;
  }

  // Must be declared before app and host, which are references into this pair and are bound in
  // declaration order.
  std::pair<framework::AppHandle, std::shared_ptr<testing::FakeHost>> fake = make_fake_app();
  framework::AppHandle& app = fake.first;
  std::shared_ptr<testing::FakeHost>& host = fake.second;
  ScriptedKeyboard keyboard;
  std::deque<std::optional<std::uint8_t>> brightness;  // the last one stays
  int brightness_reads = 0;
  std::uint64_t now_ms = 1'700'000'000'000;
  int steady_ms = 0;
  // Tests flip this while a monitor exists, and the monitor notices at its next tick.
  std::atomic<bool> typing{true};
};

TEST_F(InputMonitorTest, LockKeysReportTheToggleSeenAtEachTick) {
  keyboard.locks = {.caps = true, .num = false};
  auto monitor = make_monitor();
  monitor.baseline();
  monitor.tick();
  EXPECT_TRUE(host->events().empty()) << "the start state is only taken";

  // Caps pressed twice between two checks: the toggle is as it was.
  keyboard.locks.caps = false;
  keyboard.locks.caps = true;
  monitor.tick();
  EXPECT_TRUE(host->events().empty());

  // Both keys change in one tick, so both events come from the first call, Caps before Num. The
  // second call finds nothing new.
  keyboard.locks = {.caps = false, .num = true};
  monitor.tick();
  monitor.tick();
  EXPECT_EQ(payloads("lock-key-changed"),
            (std::vector<Json>{Json::parse(R"({"key":"CAPS","enabled":false})"),
                               Json::parse(R"({"key":"NUM","enabled":true})")}));

  host->fail_emission("page gone");
  keyboard.locks.num = false;
  // The change of Num is noticed here but its event is lost. The new state is kept all the same,
  // so the next tick sees no difference and the count stays at 2.
  monitor.tick();
  host->fail_emission(std::nullopt);
  monitor.tick();
  EXPECT_EQ(payloads("lock-key-changed").size(), 2u) << "a lost event is not sent again";
}

TEST_F(InputMonitorTest, BrightnessIsReadEvery270MsAndReportedWhenItChanged) {
  // The baseline takes the first 70. Nine ticks of 90 ms make 810 ms, with readings at 270, 540
  // and 810 that give 70, 70 and 40. Reading more often would reach the 55 and 70 behind them and
  // send extra events.
  brightness = {70, 70, 70, 40, 55, 70, 70};
  auto monitor = make_monitor();
  monitor.baseline();
  for (int i = 0; i < 9; ++i)
    tick_after_90ms(monitor);
  EXPECT_EQ(brightness_reads, 1 + 3);
  EXPECT_EQ(payloads("brightness-changed"), std::vector<Json>{Json::parse(R"({"percent":40})")});
}

TEST_F(InputMonitorTest, AFailedBrightnessReadingEndsPollingForGood) {
  // 70 goes to the baseline and the empty value to the reading at 270 ms. The 90 after it must
  // never be asked for.
  brightness = {70, std::nullopt, 90};
  auto monitor = make_monitor();
  monitor.baseline();
  for (int i = 0; i < 3; ++i)
    tick_after_90ms(monitor);
  ASSERT_EQ(brightness_reads, 2);
  brightness = {90};  // the panel answers again
  // 12 ticks are 1080 ms, time for four more readings if polling had gone on.
  for (int i = 0; i < 12; ++i)
    tick_after_90ms(monitor);
  EXPECT_EQ(brightness_reads, 2);
  EXPECT_TRUE(payloads("brightness-changed").empty());
}

TEST_F(InputMonitorTest, NoPanelAtTheStartMeansNoPolling) {
  auto monitor = make_monitor();
  monitor.baseline();
  for (int i = 0; i < 6; ++i)
    tick_after_90ms(monitor);
  // The one reading is the baseline's. 540 ms of ticks would otherwise have added two.
  EXPECT_EQ(brightness_reads, 1);
}

TEST_F(InputMonitorTest, TypingPulsesAtMostOncePer160Ms) {
  auto monitor = make_monitor();
  monitor.baseline();
  EXPECT_TRUE(keyboard.watched);

  // Hits on every tick, 90 ms apart: the first pulses at once, then every
  // second tick.
  std::vector<int> pulses_after_tick;
  // Ticks fall at 90, 180, 270, 360, 450 and 540 ms. The pulse at 90 blocks the tick at 180, since
  // only 90 ms have passed. At 270 the gap is 180 ms and a pulse goes out, and so on for every odd
  // tick.
  for (int tick = 1; tick <= 6; ++tick) {
    keyboard.hit = true;
    now_ms += 90;
    monitor.tick();
    pulses_after_tick.push_back(static_cast<int>(payloads("typing-pulse").size()));
  }
  EXPECT_EQ(pulses_after_tick, (std::vector<int>{1, 1, 2, 2, 3, 3}));
  // A pulse carries no data about the key, just a null payload.
  EXPECT_EQ(payloads("typing-pulse").front(), Json(nullptr));

  // Exactly 160 ms after the last pulse is far enough, 159 is not.
  const std::uint64_t last = now_ms - 90;
  // The last pulse came at the fifth tick, which is 90 ms before the sixth, hence the subtraction
  // above.
  now_ms = last + 159;
  keyboard.hit = true;
  monitor.tick();
  EXPECT_EQ(payloads("typing-pulse").size(), 3u);
  now_ms = last + 160;
  keyboard.hit = true;
  monitor.tick();
  EXPECT_EQ(payloads("typing-pulse").size(), 4u);
}

TEST_F(InputMonitorTest, AClockSetBackHoldsPulsesUntilItPassesTheLastOne) {
  auto monitor = make_monitor();
  monitor.baseline();
  keyboard.hit = true;
  monitor.tick();
  const std::uint64_t pulsed_at = now_ms;
  // A minute before the last pulse and 100 ms after it are both too early, 200 ms after it is not,
  // so one pulse is added to the first. The times are unsigned, so a plain subtraction would wrap
  // for the earlier time and look like a very long gap.
  for (std::uint64_t at : {pulsed_at - 60'000, pulsed_at + 100, pulsed_at + 200}) {
    now_ms = at;
    keyboard.hit = true;
    monitor.tick();
  }
  EXPECT_EQ(payloads("typing-pulse").size(), 2u);
}

TEST_F(InputMonitorTest, TheSwitchOffObservesNothing) {
  auto monitor = make_monitor();
  monitor.baseline();
  keyboard.hit = true;
  monitor.tick();
  ASSERT_EQ(payloads("typing-pulse").size(), 1u);
  const std::uint64_t pulsed_at = now_ms;

  typing = false;
  // Remembered to show that the monitor doesn't even ask for hits while the switch is off, beyond
  // sending no pulse.
  const int queries = keyboard.hit_queries;
  for (int i = 0; i < 3; ++i) {
    now_ms += 20;
    keyboard.hit = true;
    monitor.tick();
  }
  EXPECT_FALSE(keyboard.watched);
  EXPECT_EQ(keyboard.hit_queries, queries);

  // Back on, the last pulse time is kept: a hit 100 ms after it waits.
  typing = true;
  // This tick notices the switch and turns the watch on again, 60 ms after the pulse.
  monitor.tick();
  EXPECT_TRUE(keyboard.watched);
  // 100 ms after the pulse is within the 160 ms gap even though the switch went off and on in
  // between, so only the step at 200 adds a pulse.
  for (std::uint64_t after : {100, 200}) {
    now_ms = pulsed_at + after;
    keyboard.hit = true;
    monitor.tick();
  }
  EXPECT_EQ(payloads("typing-pulse").size(), 2u);
}

// A keyboard whose Caps Lock toggles at scripted times; another thread turns
// the typing switch on at switch_on_at and wakes the monitor.
class TimedKeyboard final : public InputWatch {
 public:
  // The set is handed to events before it is moved into toggles_, because members are initialized
  // in declaration order and events is declared first. Moving the declarations around would give
  // events an emptied set.
  TimedKeyboard(std::set<int> toggles, int switch_on_at, std::atomic<bool>& typing)
      : events(toggles, {switch_on_at}),
        toggles_(std::move(toggles)),
        switch_on_at_(switch_on_at),
        typing_(typing) {}
  LockKeys lock_keys() override {
    // Counts the toggles up to and including now; an odd count means Caps is on. With toggles at
    // 100 and 1000 it is off at 99, on from 100 and off again from 1000.
    const auto toggled = std::distance(toggles_.begin(), toggles_.upper_bound(events.now));
    return {toggled % 2 == 1, false};
  }
  void watch_typing(bool on) override {
    // Records real changes only, so repeated calls with the same value leave no trace, nor does a
    // first call with false.
    if (on != watched_) typing_switched_at.push_back(events.now);
    watched_ = on;
  }
  bool take_typing_hit() override { return false; }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    const bool came = events.wait(timeout, watch);
    // Set before wait returns, so the monitor finds the switch on as soon as it wakes at that
    // time.
    if (events.now >= switch_on_at_) typing_ = true;
    return came;
  }
  void wake() override { events.wake(); }

  testing::ScriptedEvents events;
  std::vector<int> typing_switched_at;

 private:
  std::set<int> toggles_;
  int switch_on_at_;
  std::atomic<bool>& typing_;
  bool watched_ = false;
};

TEST(InputMonitorPace, KeysAtOnceTheBrightnessEvery270MsAndTheSwitchWhenItWakes) {
  struct Case {
    const char* what;
    bool panel;
    std::set<int> toggles;
    std::vector<int> brightness_read_at;  // after the start's
  };
  const std::vector<Case> cases = {
      {"no panel: asleep until a key", false, {100, 1000}, {}},
      {"a panel is read every 270 ms, keys or not", true, {100, 1000}, {270, 540, 810, 1080}},
  };
  for (const auto& [what, panel, toggles, brightness_read_at] : cases) {
    auto [app, host] = testing::make_fake_app();
    std::atomic<bool> typing{false};
    auto keyboard = std::make_shared<TimedKeyboard>(toggles, 700, typing);
    std::vector<int> read_at;
    InputMonitor monitor(
        app, keyboard,
        [&]() -> std::optional<std::uint8_t> {
          // Notes the scripted time of each reading, the baseline's included, so the pace can be
          // compared exactly.
          read_at.push_back(keyboard->events.now);
          return panel ? std::optional<std::uint8_t>(50) : std::nullopt;
        },
        [&] { return std::uint64_t(keyboard->events.now); }, typing, keyboard->events.clock());
    monitor.baseline();
    std::vector<std::size_t> changes_at_toggles;
    // The scripted clock moves on inside the monitor's waits, so stepping alone brings the loop to
    // its end.
    while (keyboard->events.now < 1200) {
      monitor.step();
      // When a step ends at a toggle time, the event for that toggle must already be out: one
      // after 100 and two after 1000. A late report would show as a lower count.
      if (toggles.contains(keyboard->events.now))
        changes_at_toggles.push_back(host->events_named("lock-key-changed").size());
    }
    // The last step can run past the end of the window, so readings from 1200 on are not compared.
    std::erase_if(read_at, [](int at) { return at >= 1200; });
    EXPECT_EQ(read_at.front(), 0) << what;
    EXPECT_EQ(std::vector<int>(read_at.begin() + 1, read_at.end()), brightness_read_at) << what;
    EXPECT_EQ(changes_at_toggles, (std::vector<std::size_t>{1, 2}))
        << what << ": reported as they come";
    // The switch is seen at 700 exactly, although with no panel nothing but the wake would have
    // ended the sleep then.
    EXPECT_EQ(keyboard->typing_switched_at, std::vector<int>{700}) << what;
  }
}

// Typing keys hit at scripted times; the pulses are stamped with the time.
class TimedTyping final : public InputWatch {
 public:
  // As in the keyboard above, events must get the set before it is moved into hits_, so events has
  // to stay declared first.
  explicit TimedTyping(std::set<int> hits) : events(hits), hits_(std::move(hits)) {}
  LockKeys lock_keys() override { return {}; }
  void watch_typing(bool) override {}
  bool take_typing_hit() override {
    // True if a hit lies after the last take and up to now. With hits at 100 and 130, a take at
    // 100 followed by one at 260 finds the 130. Several hits between two takes count as one.
    const bool hit = hits_.lower_bound(taken_until_ + 1) != hits_.upper_bound(events.now);
    taken_until_ = events.now;
    return hit;
  }
  bool wait(std::optional<std::chrono::milliseconds> timeout, bool watch) override {
    return events.wait(timeout, watch);
  }
  void wake() override { events.wake(); }

  testing::ScriptedEvents events;

 private:
  std::set<int> hits_;
  // One before the start, so that a hit at time 0 would count.
  int taken_until_ = -1;
};

TEST(InputMonitorPace, AHitTooSoonAfterAPulsePulsesOnceTheGapIsOver) {
  struct Case {
    const char* what;
    std::set<int> hits;
    std::vector<int> pulses_at;
  };
  std::set<int> typing;  // a key every 70 ms for a second
  // Keys at 100, 170 and so on up to 1080, the last one that fits below 1100.
  for (int at = 100; at <= 1100; at += 70)
    typing.insert(at);
  // A hit inside the gap is held, not dropped: 130 comes 30 ms after the pulse at 100 and goes out
  // at 260. In the fast typing case the last key at 1080 falls 20 ms after the pulse at 1060, so
  // it gives a final pulse at 1220.
  const std::vector<Case> cases = {
      {"hits far apart pulse as they come", {100, 400}, {100, 400}},
      {"a second hit soon after pulses 160 ms after the first", {100, 130}, {100, 260}},
      {"hits within the gap make one held pulse", {100, 130, 200, 250}, {100, 260}},
      {"fast typing pulses once per gap, its last key included",
       typing,
       {100, 260, 420, 580, 740, 900, 1060, 1220}},
  };
  for (const auto& [what, hits, expected] : cases) {
    auto [app, host] = testing::make_fake_app();
    auto keyboard = std::make_shared<TimedTyping>(hits);
    std::atomic<bool> on{true};
    std::vector<int> pulses_at;
    InputMonitor monitor(
        app, keyboard, [] { return std::nullopt; },
        [&] { return std::uint64_t(1'000'000 + keyboard->events.now); }, on,
        keyboard->events.clock());
    monitor.baseline();
    while (keyboard->events.now < 2000) {
      // Comparing the count before and after the step ties a new pulse to the scripted time at
      // which the step ended.
      const auto before = host->events_named("typing-pulse").size();
      monitor.step();
      if (host->events_named("typing-pulse").size() > before)
        pulses_at.push_back(keyboard->events.now);
    }
    EXPECT_EQ(pulses_at, expected) << what;
  }
}

}  // namespace
}  // namespace pelko::system_events
