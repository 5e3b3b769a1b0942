// One master volume reading, as the monitor makes about seven times a
// second: a fresh connection to the sound server, the default sink looked
// up, its level and mute state read. Run inside scripts/desktop-sandbox.
#include <benchmark/benchmark.h>

#include "volume/pulse_endpoint.hpp"

namespace {

void BM_VolumeRead(benchmark::State& state) {
  if (auto first = pelko::volume::read_volume(); !first) {
    state.SkipWithError(first.error().c_str());
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(pelko::volume::read_volume());
}
BENCHMARK(BM_VolumeRead)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
