#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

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

// ---- Turn pipeline -----------------------------------------------------------------------------------------

namespace {

// The bench world with a few Springs, Siphons, Markets and routes, so that every step has work to do.
std::unique_ptr<GameWorldEngine> makeTurnWorld(std::int64_t tiles, bool authoritative) {
    auto engine = makeWorld(tiles);
    engine->setIsAuthoritativeMultiplayerClient(authoritative);
    const std::array<std::pair<HexCoordinate, RegionalImprovement>, 4> structures{{
        {{2, 0}, RegionalImprovement::spring},
        {{-2, 0}, RegionalImprovement::siphon},
        {{0, 2}, RegionalImprovement::market},
        {{-30, -20}, RegionalImprovement::spring},
    }};
    for (const auto& [at, improvement] : structures) {
        HexTile tile = engine->tile(at);
        tile.improvement = improvement;
        engine->setTile(tile);
    }
    engine->setDiplomaticRelation(DiplomaticRelation::pact, "player-local", "faction-0");
    engine->setDiplomaticRelation(DiplomaticRelation::hostile, "player-local", "faction-1");
    std::vector<TradeRoute> routes;
    for (int i = 0; i < 4; ++i) {
        const std::string partner = "faction-" + std::to_string(2 + i);
        routes.push_back(TradeRoute("route-" + std::to_string(i), "player-local", partner, {0, 0},
                                    engine->players().at(partner).homeBaseCoordinate, 0, 1, 2, ResourceBundle(1, 0, 0),
                                    ResourceBundle(0, 1, 0), TradeRouteStatus::active, 0, 0));
    }
    engine->setTradeRoutes(std::move(routes));
    return engine;
}

void BM_ProcessTurn(benchmark::State& state) {
    auto engine = makeTurnWorld(state.range(0), state.range(1) != 0);
    for (auto _ : state) engine->processTurn();
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
    state.SetLabel(state.range(1) != 0 ? "authoritative" : "full");
}
BENCHMARK(BM_ProcessTurn)
    ->ArgsProduct({{5000, 20000}, {1, 0}})
    ->ArgNames({"tiles", "authoritative"})
    ->Unit(benchmark::kMillisecond);

void BM_ProcessElapsedTurns60(benchmark::State& state) {
    auto engine = makeTurnWorld(state.range(0), state.range(1) != 0);
    for (auto _ : state) {
        const Date later = engine->lastTurnTimestamp().addingTimeInterval(2 * 3600);
        benchmark::DoNotOptimize(engine->processElapsedTurns(later));
    }
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
    state.SetLabel(state.range(1) != 0 ? "authoritative" : "full");
}
BENCHMARK(BM_ProcessElapsedTurns60)
    ->ArgsProduct({{20000}, {1, 0}})
    ->ArgNames({"tiles", "authoritative"})
    ->Unit(benchmark::kMillisecond);

} // namespace
