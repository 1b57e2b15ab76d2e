#include "BenchWorld.h"

#include "Dispatch/GameActionDispatcher.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <string>

namespace {

using namespace tessavo;
using tessavo::bench::makeWorld;

// One rollback point: the whole-engine copy that every dispatched command pays for (goal: 5 ms at 20k tiles).
void BM_EngineRollbackSnapshot(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    GameCommandEnvelope envelope;
    envelope.action = GameAction::ReinforceTile{"player-local", {0, 0}, 1};
    for (auto _ : state) {
        EngineRollbackSnapshot snapshot(envelope, *engine, Date(0));
        benchmark::DoNotOptimize(&snapshot);
    }
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_EngineRollbackSnapshot)->Arg(20000)->Unit(benchmark::kMillisecond);

// The other half of a rejection: putting a rollback point back into the engine.
void BM_EngineRollbackRestore(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    const EngineRollbackSnapshot snapshot(GameCommandEnvelope{}, *engine, Date(0));
    for (auto _ : state) snapshot.restore(*engine);
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_EngineRollbackRestore)->Arg(20000)->Unit(benchmark::kMillisecond);

// A whole dispatch of a cheap command: snapshot, apply, events, bookkeeping (the buffer is acknowledged
// each round so that evictions do not count).
void BM_DispatchDeclareWar(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    GameActionDispatcher dispatcher(32, 128, std::make_shared<ManualClock>(Date(0)));
    const GameAction action = GameAction::DeclareWar{"player-local", "faction-0"};
    const HexShardID shard = HexCoordinate{0, 0}.shardID();
    for (auto _ : state) {
        const auto envelope = dispatcher.dispatch(action, *engine, "player-local", shard);
        dispatcher.acknowledge(envelope.sequence);
    }
}
BENCHMARK(BM_DispatchDeclareWar)->Arg(20000)->Unit(benchmark::kMillisecond);

// A rejection of the latest command: the engine back to before it (goal: 0.5 ms at 20k tiles). The dispatch
// before it is not timed.
void BM_RollbackOneCommand(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    GameActionDispatcher dispatcher(32, 128, std::make_shared<ManualClock>(Date(0)));
    const GameAction action = GameAction::DeclareWar{"player-local", "faction-0"};
    const HexShardID shard = HexCoordinate{0, 0}.shardID();
    for (auto _ : state) {
        state.PauseTiming();
        const auto envelope = dispatcher.dispatch(action, *engine, "player-local", shard);
        state.ResumeTiming();
        benchmark::DoNotOptimize(dispatcher.rollbackAndReconcile(envelope.sequence, *engine, false));
    }
}
BENCHMARK(BM_RollbackOneCommand)->Arg(20000)->Unit(benchmark::kMillisecond);

// The heap that a full buffer of unacknowledged commands holds at 20k tiles (goal: 10 MB at most for 32).
void BM_UnacknowledgedCommandsMemory(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    const HexShardID shard = HexCoordinate{0, 0}.shardID();
    double addedMB = 0;
    for (auto _ : state) {
        GameActionDispatcher dispatcher(32, 128, std::make_shared<ManualClock>(Date(0)));
        const auto before = mallinfo2().uordblks;
        for (int i = 0; i < 32; ++i) {
            const std::string faction = "faction-" + std::to_string(i % 12);
            dispatcher.dispatch(GameAction::DeclareWar{"player-local", faction}, *engine, "player-local", shard);
        }
        const auto after = mallinfo2().uordblks;
        addedMB = (static_cast<double>(after) - static_cast<double>(before)) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(dispatcher.unacknowledgedBuffer().size());
    }
    state.counters["addedMB"] = addedMB;
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_UnacknowledgedCommandsMemory)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
