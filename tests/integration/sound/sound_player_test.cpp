// The player against a real PulseAudio server of the test's own, with a null
// sink: what it plays shows up as the server's sink inputs.
#include <glib.h>
#include <pulse/volume.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <mutex>
#include <optional>
#include <regex>

#include "core/base64.hpp"
#include "sound/sound_player.hpp"
#include "support/pulse_server.hpp"
#include "support/wait_until.hpp"

namespace pelko::sound {
namespace {

using ::testing::HasSubstr;
using testing::pactl;
using testing::PulseServer;
using testing::wait_until;

// The answer of one call, as the page would get it.
class Answer {
 public:
  framework::Responder responder() {
    return framework::Responder([this](bool ok, std::string body) {
      std::lock_guard lock(mutex_);
      answer_ = {ok, std::move(body)};
    });
  }
  // Waits for it: "ok", or "error: <text>".
  std::string get() {
    std::optional<std::pair<bool, std::string>> answer;
    wait_until([&] {
      std::lock_guard lock(mutex_);
      answer = answer_;
      return answer.has_value();
    });
    if (!answer) return "no answer";
    return answer->first ? "ok" : "error: " + answer->second;
  }

 private:
  std::mutex mutex_;
  std::optional<std::pair<bool, std::string>> answer_;
};

// A quiet 440 Hz tone of the given length at 48 kHz, as the page sends it.
std::string tone(double seconds) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < static_cast<int>(seconds * 48000); ++i) {
    const auto sample = static_cast<std::int16_t>(3000 * std::sin(i * 2 * M_PI * 440 / 48000));
    bytes.push_back(static_cast<std::uint8_t>(sample & 0xff));
    bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xff));
  }
  std::string text;
  append_base64(text, bytes);
  return text;
}

std::size_t sink_inputs() {
  const std::string list = pactl({"list", "short", "sink-inputs"});
  return static_cast<std::size_t>(std::count(list.begin(), list.end(), '\n'));
}

// The percentages pactl shows for the sink inputs' volumes.
std::string input_volumes() {
  const std::string list = pactl({"list", "sink-inputs"});
  static const std::regex volume(R"(Volume: mono: \d+ / +(\d+)%)");
  std::string found;
  for (auto it = std::sregex_iterator(list.begin(), list.end(), volume);
       it != std::sregex_iterator(); ++it)
    found += (*it)[1].str() + "% ";
  return found;
}

// The percentage the server shows for a linear gain.
std::string percent_of(double gain) {
  return std::to_string(static_cast<int>(
             std::lround(100.0 * pa_sw_volume_from_linear(gain) / PA_VOLUME_NORM))) +
         "% ";
}

TEST(SoundPlayer, OneShotsOverlapAndEndTheLoopPlaysOnAtItsVolumeUntilStopped) {
  PulseServer server({"sink_name=out"});
  ASSERT_TRUE(server.ready());
  SoundPlayer player;

  // Long enough to be seen together by pactl on a loaded machine.
  Answer first, second;
  player.play_once(48000, tone(2), first.responder());
  player.play_once(48000, tone(2), second.responder());
  EXPECT_EQ(first.get(), "ok");
  EXPECT_EQ(second.get(), "ok");
  EXPECT_EQ(input_volumes(), percent_of(1) + percent_of(1));
  EXPECT_TRUE(wait_until([] { return sink_inputs() == 0; })) << "the one-shots end";

  // A loop far shorter than the wait below still plays on.
  Answer loop, louder, stopped;
  player.start_loop(48000, tone(0.1), 0.18, loop.responder());
  EXPECT_EQ(loop.get(), "ok");
  EXPECT_EQ(input_volumes(), percent_of(0.18));
  player.set_loop_volume(0.4, louder.responder());
  EXPECT_EQ(louder.get(), "ok");
  EXPECT_EQ(input_volumes(), percent_of(0.4));
  EXPECT_EQ(sink_inputs(), 1u);
  player.stop_loop(stopped.responder());
  EXPECT_EQ(stopped.get(), "ok");
  EXPECT_TRUE(wait_until([] { return sink_inputs() == 0; })) << "the loop ends";

  Answer bad_rate, bad_volume;
  player.play_once(4000, tone(0.1), bad_rate.responder());
  player.set_loop_volume(2, bad_volume.responder());
  EXPECT_THAT(bad_rate.get(), HasSubstr("sample rate 4000 Hz is outside"));
  EXPECT_THAT(bad_volume.get(), HasSubstr("is outside 0..1"));
}

TEST(SoundPlayer, NoServerOrAStalledOneIsAnErrorNotAWait) {
  SoundPlayer player;
  {
    PulseServer server({"sink_name=out"});
    ASSERT_TRUE(server.ready());
    ::kill(server.pid(), SIGSTOP);
    Answer stalled;
    player.start_loop(48000, tone(0.1), 0.2, stalled.responder());
    EXPECT_EQ(stalled.get(), "error: Timeout (pulse error 8)");
  }
  Answer none;
  player.play_once(48000, tone(0.1), none.responder());
  EXPECT_EQ(none.get(), "error: Connection refused (pulse error 6)");
}

}  // namespace
}  // namespace pelko::sound
