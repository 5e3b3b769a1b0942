// Hot paths of the shell: dispatching and decoding a typical call, matching a
// command name (which must not allocate) and one click-through look.
#include <benchmark/benchmark.h>

#include "click_through/click_through.hpp"
#include "commands/ipc_dispatcher.hpp"
#include "common/allocation_counter.hpp"
#include "fakes/shell_fixture.hpp"

namespace pelko::shell {
namespace {

struct Fixture : testing::ShellFixture {
  Fixture() {
    Json regions = Json::array();
    for (int i = 0; i < 20; ++i) {
      regions.push_back({{"x", i * 50}, {"y", 10}, {"width", 40}, {"height", 30}});
    }
    args = Json{{"windowLabel", "main"}, {"regions", regions}};
    auto map = states.hit_regions->lock();
    for (int i = 0; i < 20; ++i)
      (**map)["main"].push_back({i * 50.0, 10, 40, 30});
  }
  Json args;
};

void BM_DispatchSetHitRegions(benchmark::State& bench) {
  Fixture f;
  for (auto _ : bench) {
    framework::Invocation call{"set_hit_regions", f.args,
                               framework::Responder([](bool, std::string) {})};
    benchmark::DoNotOptimize(f.dispatcher(f.app, call));
  }
}
BENCHMARK(BM_DispatchSetHitRegions);

void BM_CommandNameMatch(benchmark::State& bench) {
  Fixture f;
  const std::string_view names[] = {"get_work_area", "db_create_reminder",
                                    "set_typing_pulse_enabled", "no_such_command"};
  const long before = pelko::bench::allocations_so_far();
  for (auto _ : bench) {
    for (auto name : names)
      benchmark::DoNotOptimize(f.dispatcher.find(name));
  }
  bench.counters["allocations"] = static_cast<double>(pelko::bench::allocations_so_far() - before);
}
BENCHMARK(BM_CommandNameMatch);

// Each look builds the region from 20 rectangles; every other one adds the
// drag band, so the window is told of each new region.
void BM_ClickThroughLook20Rects(benchmark::State& bench) {
  Fixture f;
  click_through::InputRegionKeeper keeper(f.app, f.states.hit_regions, f.desktop);
  bool held = false;
  for (auto _ : bench) {
    held = !held;
    f.desktop->pointer_state = {{0, 0, held}};
    keeper.tick();
  }
}
BENCHMARK(BM_ClickThroughLook20Rects);

}  // namespace
}  // namespace pelko::shell

BENCHMARK_MAIN();
