#include "Services/Animation/DioramaAnimationEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using tessavo::DioramaAnimationEngine;
using tessavo::GamePresentationEvent;
using tessavo::HexCoordinate;

constexpr int springCount = 2000;

// 2,000 rising hexes (a change of height with no effect of its own) and 500 live effects: 100 attacks (shot, outline, text), 50 mortar strikes (shell, outline,
// blast) and 25 beams (ray, outline).
void populate(DioramaAnimationEngine& engine) {
    engine.resetBaseline({});
    for (int i = 0; i < springCount; ++i) {
        const HexCoordinate c{i % 50, i / 50};
        engine.applyPresentationEvent(GamePresentationEvent::TileReinforced{c, "player-local", 0, 10, 0},
                                      "player-local", std::nullopt, {0, 0}, nullptr);
    }
    for (int i = 0; i < 100; ++i) engine.triggerAttack({i, 60}, {i + 1, 60}, i % 2 == 0);
    for (int i = 0; i < 50; ++i) engine.triggerMortarStrike({i, 70}, {i + 2, 70}, 3, "#EF4444");
    for (int i = 0; i < 25; ++i) engine.triggerBeamStrike({i, 80}, {i + 3, 80}, {{i + 1, 80}, {i + 2, 80}, {i + 3, 80}},
                                                           false, {}, std::nullopt);
}

std::size_t effectCount(const DioramaAnimationEngine& e) {
    return e.activeProjectiles().size() + e.activeBeamRays().size() + e.activeBlastShockwaves().size() +
           e.activeShockwaves().size() + e.activeStructurePopIns().size() + e.worldSpaceFloaters().size();
}

// One frame of the active loop, as the timer runs it: the tween step, the ambient step and the frame tick.
void BM_AnimationEngineFrame(benchmark::State& state) {
    auto clock = std::make_shared<tessavo::ManualScheduler>();
    DioramaAnimationEngine engine(false, clock, std::make_shared<tessavo::SeededRandomSource>(1));
    std::int64_t ticks = 0;
    engine.onFrameTick = [&] { ++ticks; };
    int frame = 0;
    for (auto _ : state) {
        // Ten frames (a sixth of a second) later, every record is still alive; then start over.
        if (frame++ % 10 == 0) {
            state.PauseTiming();
            populate(engine);
            const bool populated = effectCount(engine) == 500 && engine.heightTweens().size() == springCount;
            state.ResumeTiming();
            if (!populated) {
                state.SkipWithError("unexpected population");
                break;
            }
        }
        clock->advance(DioramaAnimationEngine::activeFrameInterval);
    }
    benchmark::DoNotOptimize(ticks);
    state.counters["effects"] = static_cast<double>(effectCount(engine));
    state.counters["springs"] = static_cast<double>(engine.heightTweens().size());
}
BENCHMARK(BM_AnimationEngineFrame)->Unit(benchmark::kMicrosecond);

// One board version against the baseline: `changes` hexes gain HX among 10,000 stored tiles.
void BM_SyncBoardState(benchmark::State& state) {
    const auto changes = state.range(0);
    auto clock = std::make_shared<tessavo::ManualScheduler>();
    DioramaAnimationEngine engine(false, clock, std::make_shared<tessavo::SeededRandomSource>(1));
    DioramaAnimationEngine::TileMap before, after;
    for (int i = 0; i < 10000; ++i) {
        const HexCoordinate c{i % 100, i / 100};
        const bool owned = c.q < 30;
        tessavo::HexTile tile(c, owned ? tessavo::TileOwnership::owned(c.q < 15 ? "player-local" : "faction-3")
                                       : tessavo::TileOwnership::wild(),
                              tessavo::TerrainBiome::grassland, {}, owned ? 3 : 0);
        before[c] = tile;
        if (i < changes) tile.hx += 1;
        after[c] = tile;
    }
    for (auto _ : state) {
        state.PauseTiming();
        engine.resetBaseline(before);
        state.ResumeTiming();
        engine.syncBoardState(after);
    }
}
BENCHMARK(BM_SyncBoardState)->Arg(0)->Arg(50)->Unit(benchmark::kMicrosecond);

} // namespace
