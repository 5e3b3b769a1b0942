// One media poll (the provider's query and the poller's compare) against a
// scripted player on the session bus, with 200 KB of artwork to encode, as
// the poller does every 400 ms while something plays. Run inside
// scripts/desktop-sandbox.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_host.hpp"
#include "media/media_manager.hpp"
#include "media/mpris_provider.hpp"
#include "support/fake_player.hpp"

namespace {

void BM_MediaPoll(benchmark::State& state) {
  pelko::testing::TempDir dir;
  const auto cover = dir.path() / "cover.jpg";
  std::ofstream(cover, std::ios::binary) << std::string(200 * 1024, '\x5a');
  pelko::testing::FakePlayer player("bench",
                                    R"({"status": "Playing", "position": 1000000, "metadata": {
        "xesam:title": "Title", "xesam:artist": ["Artist"], "xesam:album": "Album",
        "mpris:length": 200000000, "mpris:artUrl": "file://)" +
                                        cover.string() + R"("}})");
  if (!player.on_bus()) {
    state.SkipWithError("no session bus: run inside scripts/desktop-sandbox");
    return;
  }
  auto [app, host] = pelko::testing::make_fake_app();
  pelko::media::MediaManager manager(std::make_shared<pelko::media::MprisProvider>(),
                                     [](auto, auto) {});
  pelko::media::MediaPoller poller(manager, app);
  for (auto _ : state)
    poller.tick();
  if (!manager.get_state().thumbnail_base64) state.SkipWithError("the artwork was not read");
}
BENCHMARK(BM_MediaPoll)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
