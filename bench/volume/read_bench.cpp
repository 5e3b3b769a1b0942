// One master volume reading: over a fresh connection to the sound server, as
// the volume commands make it, and over a connection that stays open, as the
// volume monitor makes it after the server reported a change. Either way the
// default sink is looked up and its level and mute state read. Run inside
// scripts/desktop-sandbox.
#include <benchmark/benchmark.h>

#include "platform/pulse/connection.hpp"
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

void BM_VolumeReadOnOpenConnection(benchmark::State& state) {
  auto connection = pelko::platform::pulse::PulseConnection::connect();
  if (!connection) {
    state.SkipWithError(connection.error().c_str());
    return;
  }
  for (auto _ : state) {
    (*connection)->renew_deadline();
    benchmark::DoNotOptimize(pelko::volume::read_volume_on(**connection));
  }
}
BENCHMARK(BM_VolumeReadOnOpenConnection)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
