#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace tessavo;
using tessavo::bench::makeWorld;

void BM_OwnedTiles(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine->ownedTiles("player-local"));
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_OwnedTiles)->Arg(5000)->Arg(20000)->Arg(50000)->Unit(benchmark::kMicrosecond);

void BM_CreditTick(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine->creditTickHXIncome("player-local"));
}
BENCHMARK(BM_CreditTick)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_DiscoveredTiles(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine->discoveredTiles("player-local"));
}
BENCHMARK(BM_DiscoveredTiles)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_UpdateSiegeStatus(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(engine->updateSiegeStatus());
}
BENCHMARK(BM_UpdateSiegeStatus)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
