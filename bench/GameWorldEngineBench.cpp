#include "BenchWorld.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <map>
#include <utility>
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
// Every turn benchmark starts each iteration from a fresh copy of a world prepared once, so the figure is the
// cost of one turn of that world, however long the benchmark runs.

namespace {

using tessavo::bench::demonstrationWorldAtTurn;
using tessavo::bench::makeTerritoryWorld;
using tessavo::bench::PreparedWorld;

// Runs `body` on a fresh copy of `world` per iteration; the copying and the dropping are not timed.
template <typename Body>
void runOnFreshCopies(benchmark::State& state, const PreparedWorld& world, Body&& body) {
    std::unique_ptr<GameWorldEngine> engine;
    for (auto _ : state) {
        state.PauseTiming();
        engine.reset();
        engine = world.freshCopy();
        state.ResumeTiming();
        body(*engine);
    }
}

void tileCounters(benchmark::State& state, const GameWorldEngine& engine) {
    state.counters["tiles"] = static_cast<double>(engine.tiles().size());
    std::size_t owned = 0;
    std::size_t raiders = 0;
    for (const auto& [id, coordinates] : engine.ownedCoordinatesByOwner()) {
        owned += coordinates.size();
        if (engine.isRaiderFaction(id)) raiders += coordinates.size();
    }
    state.counters["owned"] = static_cast<double>(owned);
    state.counters["factions"] = static_cast<double>(engine.aiFactions().size());
    state.counters["raiderShare"] = owned == 0 ? 0.0 : static_cast<double>(raiders) / static_cast<double>(owned);
}

// One full turn of the seeded demonstration world (computer factions, raiders, springs and siphons run
// here) at turn 10, 100, 300, 600 and 1,000 (goal at 10, 300 and 1,000: 0.5, 3 and 10 ms).
void BM_DemonstrationTurn(benchmark::State& state) {
    const PreparedWorld& world = demonstrationWorldAtTurn(state.range(0));
    runOnFreshCopies(state, world, [](GameWorldEngine& engine) { engine.processTurn(); });
    tileCounters(state, *world.engine);
}
BENCHMARK(BM_DemonstrationTurn)->ArgName("turn")->Arg(10)->Arg(100)->Arg(300)->Arg(600)->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// A player back after an hour: 60 turns caught up at once from turn 300, 600 and 1,000 (goal at 300 and
// 1,000: 150 and 600 ms).
void BM_DemonstrationCatchUp60(benchmark::State& state) {
    const PreparedWorld& world = demonstrationWorldAtTurn(state.range(0));
    runOnFreshCopies(state, world, [](GameWorldEngine& engine) {
        benchmark::DoNotOptimize(engine.processElapsedTurns(engine.now().addingTimeInterval(3600)));
    });
    tileCounters(state, *world.engine);
}
BENCHMARK(BM_DemonstrationCatchUp60)
    ->ArgName("turn")
    ->Arg(300)
    ->Arg(600)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);

// The turn of an authoritative client whose player owns 5,000 tiles (goal: 2 ms), and the same world with
// every step run here.
void BM_TerritoryTurn(benchmark::State& state) {
    static std::map<std::pair<std::int64_t, bool>, PreparedWorld> worlds;
    const std::pair key{state.range(0), state.range(1) != 0};
    auto it = worlds.find(key);
    if (it == worlds.end()) it = worlds.emplace(key, makeTerritoryWorld(key.first, key.second)).first;
    runOnFreshCopies(state, it->second, [](GameWorldEngine& engine) { engine.processTurn(); });
    tileCounters(state, *it->second.engine);
    state.SetLabel(key.second ? "authoritative" : "full");
}
BENCHMARK(BM_TerritoryTurn)
    ->ArgsProduct({{5000}, {1, 0}})
    ->ArgNames({"owned", "authoritative"})
    ->Unit(benchmark::kMillisecond);

// The bench world with a few Springs, Siphons, Markets and routes, so that every step has work to do.
PreparedWorld makeTurnWorld(std::int64_t tiles, bool authoritative) {
    PreparedWorld world;
    world.clock = std::make_shared<ManualClock>(Date(0));
    world.random = std::make_shared<SeededRandomSource>(1);
    world.engine = makeWorld(tiles);
    GameWorldEngine& engine = *world.engine;
    engine.setIsAuthoritativeMultiplayerClient(authoritative);
    const std::array<std::pair<HexCoordinate, RegionalImprovement>, 4> structures{{
        {{2, 0}, RegionalImprovement::spring},
        {{-2, 0}, RegionalImprovement::siphon},
        {{0, 2}, RegionalImprovement::market},
        {{-30, -20}, RegionalImprovement::spring},
    }};
    for (const auto& [at, improvement] : structures) {
        HexTile tile = engine.tile(at);
        tile.improvement = improvement;
        engine.setTile(tile);
    }
    engine.setDiplomaticRelation(DiplomaticRelation::pact, "player-local", "faction-0");
    engine.setDiplomaticRelation(DiplomaticRelation::hostile, "player-local", "faction-1");
    std::vector<TradeRoute> routes;
    for (int i = 0; i < 4; ++i) {
        const std::string partner = "faction-" + std::to_string(2 + i);
        routes.push_back(TradeRoute("route-" + std::to_string(i), "player-local", partner, {0, 0},
                                    engine.players().at(partner).homeBaseCoordinate, 0, 1, 2, ResourceBundle(1, 0, 0),
                                    ResourceBundle(0, 1, 0), TradeRouteStatus::active, 0, 0));
    }
    engine.setTradeRoutes(std::move(routes));
    return world;
}

void BM_ProcessTurn(benchmark::State& state) {
    const PreparedWorld world = makeTurnWorld(state.range(0), state.range(1) != 0);
    runOnFreshCopies(state, world, [](GameWorldEngine& engine) { engine.processTurn(); });
    tileCounters(state, *world.engine);
    state.SetLabel(state.range(1) != 0 ? "authoritative" : "full");
}
BENCHMARK(BM_ProcessTurn)
    ->ArgsProduct({{5000, 20000}, {1, 0}})
    ->ArgNames({"tiles", "authoritative"})
    ->Unit(benchmark::kMillisecond);

void BM_ProcessElapsedTurns60(benchmark::State& state) {
    const PreparedWorld world = makeTurnWorld(state.range(0), state.range(1) != 0);
    runOnFreshCopies(state, world, [](GameWorldEngine& engine) {
        benchmark::DoNotOptimize(engine.processElapsedTurns(engine.lastTurnTimestamp().addingTimeInterval(2 * 3600)));
    });
    tileCounters(state, *world.engine);
    state.SetLabel(state.range(1) != 0 ? "authoritative" : "full");
}
BENCHMARK(BM_ProcessElapsedTurns60)
    ->ArgsProduct({{20000}, {1, 0}})
    ->ArgNames({"tiles", "authoritative"})
    ->Unit(benchmark::kMillisecond);

} // namespace
