#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace tessavo;

// A world of `tiles` stored hexes: the local player's disc around the origin plus a dozen rival territories.
std::unique_ptr<GameWorldEngine> makeWorld(std::int64_t tiles) {
    auto engine = std::make_unique<GameWorldEngine>(
        false, 2,
        GameWorldEngineServices{std::make_shared<ManualClock>(Date(0)), std::make_shared<SeededRandomSource>(1),
                                [] { return 0.5; }});
    engine->setupSoloPlayerWorld({0, 0}, false, false, "Bench", 1, Date(0));
    const auto radius = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(tiles) / 3.0)));
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(radius)) engine->tile(hex);
    for (int f = 0; f < 12; ++f) {
        const std::string id = "faction-" + std::to_string(f);
        const HexCoordinate home{(f % 4) * 20 - 30, (f / 4) * 20 - 20};
        engine->spawnRivalFactionNearby(id, id, "#123456", std::nullopt, home);
        for (const auto& hex : home.hexesWithin(3)) engine->assignInitialHomeTile(hex, id, 3);
    }
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(4)) engine->assignInitialHomeTile(hex, "player-local", 2);
    return engine;
}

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
