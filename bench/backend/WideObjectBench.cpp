// Outside text of any shape is read in time that grows with its size: objects of many keys (which a hostile
// row, answer or saved file may hold) cost the same per key at every width. The complexity fit of each reader
// should come out as N; the written, insertion-ordered form, parsed for comparison, comes out as N².

#include "Backend/SupabaseHexTileRow.h"
#include "Engine/GameAction.h"
#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Keyed.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tessavo;

std::string manyKeys(std::int64_t count) {
    std::string members;
    for (std::int64_t i = 0; i < count; ++i) members += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    return members;
}

const std::string kWorldStart = R"({"hasPlacedHomeBase":true,"anchorLatitude":1.5,"anchorLongitude":-2,"tiles":[)";
const std::string kWorldEnd = R"(],"players":{},"playerResources":{},"lastTurnTimestamp":123.25,)"
                              R"("subscribedShards":[],"shardEventLog":[],"filteredOutOfShardEventsCount":0)";

void BM_WideTileRow(benchmark::State& state) {
    const std::string text = R"([{"q":1,"r":2)" + manyKeys(state.range(0)) + "}]";
    for (auto _ : state)
        benchmark::DoNotOptimize(keyed::decodeValue<std::vector<SupabaseHexTileRow>>(keyed::parseJson(text)));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideTileRow)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

// The saved world's fast reader, with the keys at the top of the world.
void BM_WideSavedWorld(benchmark::State& state) {
    const std::string text = kWorldStart + kWorldEnd + manyKeys(state.range(0)) + "}";
    for (auto _ : state) benchmark::DoNotOptimize(decodeSnapshotText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideSavedWorld)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

// The library's reader and the tree builder behind it (a byte order mark sends the text there), the keys in
// one tile.
void BM_WideSavedTileThroughTheLibrary(benchmark::State& state) {
    const std::string tile =
        R"({"q":1,"r":0},{"coordinate":{"q":1,"r":0},"ownership":{"wild":{}},"biome":"Swamps",)"
        R"("naturalResources":{"amounts":{}},"hx":0)" +
        manyKeys(state.range(0)) + "}";
    const std::string text = "\xEF\xBB\xBF" + kWorldStart + tile + kWorldEnd + "}";
    for (auto _ : state) benchmark::DoNotOptimize(decodeSnapshotText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideSavedTileThroughTheLibrary)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// Refused: no key names a case.
void BM_WideAction(benchmark::State& state) {
    const std::string text = R"({"x":0)" + manyKeys(state.range(0)) + "}";
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(keyed::decodeValue<GameAction>(keyed::parseJson(text)));
        } catch (const DecodingError&) {
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideAction)->RangeMultiplier(2)->Range(10000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

// For comparison: the same object parsed into the insertion-ordered form that is only written.
void BM_WideObjectIntoTheWrittenForm(benchmark::State& state) {
    const std::string text = R"({"x":0)" + manyKeys(state.range(0)) + "}";
    for (auto _ : state) benchmark::DoNotOptimize(Json::parse(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WideObjectIntoTheWrittenForm)
    ->RangeMultiplier(2)
    ->Range(2500, 20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
