#include "BenchWorld.h"

#include "Engine/GameWorldSnapshot.h"
#include "Foundation/Keyed.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tessavo;
using tessavo::bench::makeWorld;

std::string savedWorldText(std::int64_t tiles) {
    auto engine = makeWorld(tiles);
    return Json(engine->exportSnapshot(51.5, -0.12)).dump();
}

void BM_ExportSnapshotAndEncode(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = Json(engine->exportSnapshot(51.5, -0.12)).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSnapshotAndEncode)->Arg(20000)->Unit(benchmark::kMillisecond);

// The yardstick for decoding: parsing the same bytes into a JSON tree and nothing else.
void BM_BareJsonParse(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(keyed::parseJson(text));
}
BENCHMARK(BM_BareJsonParse)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DecodeSnapshot(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(keyed::parseJson(text).get<GameWorldSnapshot>());
}
BENCHMARK(BM_DecodeSnapshot)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DecodeAndRestore(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    GameWorldEngine engine(false, 2,
                           GameWorldEngineServices{std::make_shared<ManualClock>(Date(0)),
                                                   std::make_shared<SeededRandomSource>(2), [] { return 0.5; }});
    for (auto _ : state) engine.restore(keyed::parseJson(text).get<GameWorldSnapshot>());
    state.counters["tiles"] = static_cast<double>(engine.tiles().size());
}
BENCHMARK(BM_DecodeAndRestore)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace
