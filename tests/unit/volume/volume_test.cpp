// Volume levels, the read and write steps over a scripted endpoint, and the
// monitor's readings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "fakes/fake_host.hpp"
#include "volume/volume_endpoint.hpp"
#include "volume/volume_monitor.hpp"

namespace pelko::volume {
namespace {

using ::testing::ElementsAre;

TEST(VolumeLevels, PercentRounding) {
  // Halves round up and the result stays within 0..100. The 0.005f row depends on single
  // precision: the stored value lies just below 0.005, and its float product with 100 rounds to
  // exactly 0.5, hence 1. The same product in double stays just under 0.5 and would round to 0.
  const std::pair<float, int> cases[] = {{0.125f, 13}, {0.124f, 12}, {1.2f, 100},
                                         {-0.3f, 0},   {0.0f, 0},    {1.0f, 100},
                                         {0.35f, 35},  {0.005f, 1},  {0.0049f, 0}};
  for (const auto& [scalar, percent] : cases)
    EXPECT_EQ(percent_from_scalar(scalar), percent) << scalar;
  // NaN compares false with everything, so a plain clamp lets it through, and converting it to an
  // integer is undefined. It needs an answer of its own, here 0.
  EXPECT_EQ(percent_from_scalar(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(VolumeLevels, RequestsAboveOneHundredAreFullVolume) {
  EXPECT_EQ(scalar_from_percent(100), 1.0f);
  EXPECT_EQ(scalar_from_percent(150), 1.0f);
  EXPECT_EQ(scalar_from_percent(255), 1.0f);
  EXPECT_EQ(scalar_from_percent(0), 0.0f);
  // EXPECT_EQ compares floats exactly, so the division has to give the very float that the literal
  // 0.35f stands for.
  EXPECT_EQ(scalar_from_percent(35), 0.35f);
}

TEST(VolumeJson, KeysInOrder) {
  // Comparing the dumped text, not the Json value, also pins the order of the keys.
  EXPECT_EQ(Json(VolumeState{35, false}).dump(), R"({"percent":35,"muted":false})");
}

// Records every call; each step answers what the test set.
struct ScriptedEndpoint final : VolumeEndpoint {
  explicit ScriptedEndpoint(std::vector<std::string>* calls) : calls(calls) {}

  // Not owned. Copies of the endpoint keep the same pointer, so they all log into one list.
  std::vector<std::string>* calls;
  Expected<float> level = 0.5f;
  Expected<bool> muted = false;
  Expected<void> set_level_result = {};
  Expected<void> set_mute_result = {};

  Expected<float> master_level_scalar() override {
    calls->push_back("level");
    return level;
  }
  Expected<bool> mute() override {
    calls->push_back("mute");
    return muted;
  }
  Expected<void> set_master_level_scalar(float scalar) override {
    // std::to_string prints six decimals, which is why the tests expect texts such as "set level
    // 0.420000". The level field is left as it was; a set call changes nothing that a later read
    // returns.
    calls->push_back("set level " + std::to_string(scalar));
    return set_level_result;
  }
  // The muted field does not follow the value set here, so a test can make the read-back disagree
  // with the request.
  Expected<void> set_mute(bool value) override {
    calls->push_back(value ? "set mute on" : "set mute off");
    return set_mute_result;
  }
};

struct VolumeSteps : ::testing::Test {
  std::vector<std::string> calls;
  ScriptedEndpoint endpoint{&calls};
  bool open_fails = false;

  // The opener looks at the fixture when it is called, not when it is made, so changes to the
  // script take effect at the next open. Each open hands out its own copy of the endpoint, which
  // the caller owns and may destroy while the fixture's one lives on. The call is logged before
  // the failure check, so a failed open shows up in the list too.
  EndpointOpener opener() {
    return [this]() -> Expected<std::unique_ptr<VolumeEndpoint>> {
      calls.push_back("open");
      if (open_fails) return fail("GetDefaultAudioEndpoint failed: No such entity (pulse error 5)");
      return std::unique_ptr<VolumeEndpoint>(new ScriptedEndpoint(endpoint));
    };
  }
};

TEST_F(VolumeSteps, ReadPrefixesEachStep) {
  endpoint.level = 0.125f;
  endpoint.muted = true;
  EXPECT_EQ(read_volume_with(opener()), (VolumeState{13, true}));

  endpoint.muted = fail("Access denied (pulse error 1)");
  EXPECT_EQ(read_volume_with(opener()).error(), "GetMute failed: Access denied (pulse error 1)");
  // The mute failure from above is still in place. Getting the level's error shows that the level
  // is read first and that its failure ends the read. Below, the open error in turn hides both and
  // passes through without a further prefix.
  endpoint.level = fail("Timeout (pulse error 8)");
  EXPECT_EQ(read_volume_with(opener()).error(),
            "GetMasterVolumeLevelScalar failed: Timeout (pulse error 8)");
  open_fails = true;
  EXPECT_EQ(read_volume_with(opener()).error(),
            "GetDefaultAudioEndpoint failed: No such entity (pulse error 5)");
}

TEST_F(VolumeSteps, WriteSetsLevelThenMuteThenReadsMuteBack) {
  endpoint.muted = true;
  // The result mixes two sources: the percent is the request capped at 100, while the mute state
  // is what the endpoint reports afterwards. Unmuting was asked for, the read-back says muted, and
  // the reading wins.
  EXPECT_EQ(write_volume_with(opener(), 150, false), (VolumeState{100, true}));
  EXPECT_THAT(calls, ElementsAre("open", "set level 1.000000", "set mute off", "mute"));

  calls.clear();
  endpoint.muted = false;
  // Without a mute request the set step is skipped, but the state is still read so that the result
  // can report it.
  EXPECT_EQ(write_volume_with(opener(), 42, std::nullopt), (VolumeState{42, false}));
  EXPECT_THAT(calls, ElementsAre("open", "set level 0.420000", "mute"));
}

TEST_F(VolumeSteps, AFailingMuteReadBackAnswersTheRequest) {
  endpoint.muted = fail("Connection terminated (pulse error 11)");
  EXPECT_EQ(write_volume_with(opener(), 20, true), (VolumeState{20, true}));
  EXPECT_EQ(write_volume_with(opener(), 20, false), (VolumeState{20, false}));
  // With neither a request nor a reading to go by, the result falls back to not muted.
  EXPECT_EQ(write_volume_with(opener(), 20, std::nullopt), (VolumeState{20, false}));
}

TEST_F(VolumeSteps, WriteFailuresStopAtTheirStep) {
  endpoint.set_mute_result = fail("Access denied (pulse error 1)");
  EXPECT_EQ(write_volume_with(opener(), 30, true).error(),
            "SetMute failed: Access denied (pulse error 1)");
  EXPECT_THAT(calls, ElementsAre("open", "set level 0.300000", "set mute on"));

  calls.clear();
  // The mute step would still fail as well, but the level step comes first, so its error is the
  // one returned.
  endpoint.set_level_result = fail("Access denied (pulse error 1)");
  EXPECT_EQ(write_volume_with(opener(), 30, true).error(),
            "SetMasterVolumeLevelScalar failed: Access denied (pulse error 1)");
  EXPECT_THAT(calls, ElementsAre("open", "set level 0.300000"));  // mute left alone

  calls.clear();
  open_fails = true;
  EXPECT_EQ(write_volume_with(opener(), 30, true).error(),
            "GetDefaultAudioEndpoint failed: No such entity (pulse error 5)");
  EXPECT_THAT(calls, ElementsAre("open"));
}

struct VolumeMonitorTicks : ::testing::Test {
  std::pair<framework::AppHandle, std::shared_ptr<pelko::testing::FakeHost>> fake =
      pelko::testing::make_fake_app();
  std::deque<Expected<VolumeState>> readings;
  // Each reading is taken off the front of the queue, one per baseline or tick. Calling front on
  // an empty deque is undefined, so a test must queue at least as many readings as it makes calls.
  VolumeMonitor monitor{fake.first, [this]() -> Expected<VolumeState> {
                          auto next = readings.front();
                          readings.pop_front();
                          return next;
                        }};

  std::vector<Json> announced() const {
    std::vector<Json> out;
    for (const auto& event : fake.second->events_named(kVolumeChangedEvent))
      out.push_back(event.payload);
    return out;
  }
};

TEST_F(VolumeMonitorTicks, BaselineIsSilentAndOnlyChangesAreAnnounced) {
  // The first reading goes to the baseline and the other five to the ticks. The repeated 30 is
  // silent, the failure is skipped without an event, 31 is announced, the mute change at the same
  // level is announced, and its repeat is silent.
  readings = {VolumeState{30, false}, VolumeState{30, false}, fail("gone"),
              VolumeState{31, false}, VolumeState{31, true},  VolumeState{31, true}};
  monitor.baseline();
  for (int i = 0; i < 5; ++i)
    monitor.tick();
  EXPECT_THAT(announced(), ElementsAre(Json(VolumeState{31, false}), Json(VolumeState{31, true})));
}

TEST_F(VolumeMonitorTicks, AFailedBaselineMakesTheFirstGoodReadingTheBaseline) {
  // The baseline and the first tick both fail. The reading of 50 then only sets the point of
  // comparison, and 60 is the first change from it.
  readings = {fail("no server"), fail("no server"), VolumeState{50, false}, VolumeState{60, false}};
  monitor.baseline();
  for (int i = 0; i < 3; ++i)
    monitor.tick();
  EXPECT_THAT(announced(), ElementsAre(Json(VolumeState{60, false})));
}

}  // namespace
}  // namespace pelko::volume
