/*
 * Times the trip of a bench world to saved text and back, and the merging of a server's state into
 * a world. Encoding and decoding are each measured twice at the same size, through a whole JSON
 * tree and through the snapshot text functions, so the paired figures compare directly. The
 * reading benchmarks start from text that savedWorldText makes before timing begins, and two
 * token-only passes over such text show how much of decoding is plain scanning. The merge changes
 * the engine it runs on, so that benchmark rewinds to a stored snapshot before each measured step.
 */
#include "BenchWorld.h"

#include "Engine/GameWorldSnapshot.h"
#include "Engine/GameWorldSnapshotText.h"
#include "Foundation/Json.h"
#include "Foundation/Keyed.h"
#include "Foundation/PlainJsonScanner.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace tessavo;
using tessavo::bench::makeWorld;

// The engine is dropped on return and only the text survives, so callers time reading alone,
// without building or encoding the world.
std::string savedWorldText(std::int64_t tiles) {
    auto engine = makeWorld(tiles);
    return encodeSnapshotText(engine->exportSnapshot(51.5, -0.12));
}

// Through one JSON tree of the whole world, for comparison with the text writer below.
void BM_ExportSnapshotAndEncodeTree(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Json(engine->exportSnapshot(51.5, -0.12)).dump());
}
BENCHMARK(BM_ExportSnapshotAndEncodeTree)->Arg(20000)->Unit(benchmark::kMillisecond);

// The export is timed along with the encoding, as in the tree form above. The byte count is taken
// from the last iteration; the engine is built once, outside the timing.
void BM_ExportSnapshotAndEncode(benchmark::State& state) {
    auto engine = makeWorld(state.range(0));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = encodeSnapshotText(engine->exportSnapshot(51.5, -0.12));
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportSnapshotAndEncode)->Arg(20000)->Unit(benchmark::kMillisecond);

// Takes every token and keeps none.
struct DiscardingSax {
    using number_integer_t = ParsedJson::number_integer_t;
    using number_unsigned_t = ParsedJson::number_unsigned_t;
    using number_float_t = ParsedJson::number_float_t;
    using string_t = ParsedJson::string_t;
    using binary_t = ParsedJson::binary_t;
    // Each callback raises this before comparing it with zero, so the result is true, which tells
    // the parser to carry on. Keys and the starts and ends of objects and arrays count as well as
    // values.
    std::size_t tokens = 0;
    bool null() { return ++tokens != 0; }
    bool boolean(bool) { return ++tokens != 0; }
    bool number_integer(number_integer_t) { return ++tokens != 0; }
    bool number_unsigned(number_unsigned_t) { return ++tokens != 0; }
    bool number_float(number_float_t, const string_t&) { return ++tokens != 0; }
    bool string(string_t&) { return ++tokens != 0; }
    bool binary(binary_t&) { return ++tokens != 0; }
    bool start_object(std::size_t) { return ++tokens != 0; }
    bool key(string_t&) { return ++tokens != 0; }
    bool end_object() { return ++tokens != 0; }
    bool start_array(std::size_t) { return ++tokens != 0; }
    bool end_array() { return ++tokens != 0; }
    // Returning false stops the parse and makes the caller see a failure, which the benchmarks
    // turn into a skipped run.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }
};

// The yardstick for decoding: reading the same bytes token by token with the scanner the decoder runs on,
// building nothing.
void BM_TokenizeOnly(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    std::size_t tokens = 0;
    for (auto _ : state) {
        // A new handler for each pass keeps the count that of one reading; a shared one would add
        // up over the iterations.
        DiscardingSax sax;
        // SkipWithError doesn't leave the loop body: the lines below still run once, then the loop
        // ends and the run is reported as an error.
        if (!PlainJsonScanner(text).scan(sax)) state.SkipWithError("the saved text does not scan");
        tokens = sax.tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TokenizeOnly)->Arg(20000)->Unit(benchmark::kMillisecond);

// The same through the JSON library's own tokenizer (what a text the fast scanner gives up on costs).
void BM_TokenizeOnlyLibrary(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    std::size_t tokens = 0;
    for (auto _ : state) {
        DiscardingSax sax;
        if (!ParsedJson::sax_parse(text, &sax)) state.SkipWithError("the saved text does not parse");
        tokens = sax.tokens;
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["tokens"] = static_cast<double>(tokens);
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_TokenizeOnlyLibrary)->Arg(20000)->Unit(benchmark::kMillisecond);

// Through one JSON tree of the whole world, for comparison with the text reader below.
void BM_DecodeSnapshotTree(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(keyed::parseJson(text).get<GameWorldSnapshot>());
}
BENCHMARK(BM_DecodeSnapshotTree)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DecodeSnapshot(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(decodeSnapshotText(text));
}
BENCHMARK(BM_DecodeSnapshot)->Arg(20000)->Unit(benchmark::kMillisecond);

// Compared with BM_DecodeSnapshot, the extra time is roughly what restore costs.
void BM_DecodeAndRestore(benchmark::State& state) {
    const std::string text = savedWorldText(state.range(0));
    // One engine takes every restore, so from the second iteration on each one replaces the world
    // left by the one before. The manual clock, the fixed seed and the constant callback keep runs
    // repeatable.
    GameWorldEngine engine(false, 2,
                           GameWorldEngineServices{std::make_shared<ManualClock>(Date(0)),
                                                   std::make_shared<SeededRandomSource>(2), [] { return 0.5; },
                                                   AIRivalEngine::computerFactions()});
    for (auto _ : state) engine.restore(decodeSnapshotText(text));
    // Read after the loop, because the engine gets its world from the restore.
    state.counters["tiles"] = static_cast<double>(engine.tiles().size());
}
BENCHMARK(BM_DecodeAndRestore)->Arg(20000)->Unit(benchmark::kMillisecond);

// A pull of `remote` server tiles over a world of `local` stored tiles: the server lists the same
// factions, a crowd of other players on a ring of territories, and the rest of its shards wild.
void BM_ReconcileShardState(benchmark::State& state) {
    auto engine = makeWorld(state.range(1));
    const GameWorldSnapshot start = engine->exportSnapshot(0, 0);

    std::vector<HexTile> remoteTiles;
    std::vector<PlayerState> remotePlayers;
    for (const auto& [id, player] : engine->players()) remotePlayers.push_back(player);
    // A full disc of radius r holds 3r² + 3r + 1 hexes, so rounding up the root of a third of the
    // request gives at least that many. For 37000 the root is about 111.06, the radius 112 and the
    // disc 37969 hexes, which is why the remoteTiles counter reports the real size.
    const auto radius = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(state.range(0)) / 3.0)));
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(radius)) {
        HexTile tile = engine->tile(hex);
        // The remainder test picks one hex in seven, on negative coordinates too, since a zero
        // remainder has no sign. A step to a neighbour changes q + 3r by 1, 2 or 3 either way, so
        // no two picked hexes touch. For example (70, 0) passes and (71, 0) does not.
        if (tile.ownership.isWild() && hex.distance(HexCoordinate{0, 0}) > 60 && (hex.q + 3 * hex.r) % 7 == 0) {
            const std::string owner = "player-" + std::to_string((hex.q * 31 + hex.r) % 40 + 40);
            tile.ownership = TileOwnership::owned(owner);
            tile.hx = 3;
        }
        remoteTiles.push_back(std::move(tile));
    }
    // Puts back the state saved before the tile lookups, so nothing they may have changed reaches
    // the turn and players read below.
    engine->restore(start);
    for (int p = 40; p < 80; ++p) {
        PlayerState player = engine->players().at("player-local");
        player.id = "player-" + std::to_string(p);
        player.displayName = "Remote " + std::to_string(p);
        player.factionColorHex = "#4477AA";
        remotePlayers.push_back(player);
    }
    const std::unordered_set<HexCoordinate> protectedCoordinates{{0, 0}, {1, 0}};

    // Built once and const, so every iteration merges the same pull. Its turn is three ahead of
    // the engine's.
    const AuthoritativeShardState pull{.remoteTiles = std::move(remoteTiles),
                                       .remotePlayers = std::move(remotePlayers),
                                       .sharedTurn = engine->currentTurn() + 3,
                                       .protectedCoordinates = protectedCoordinates};

    for (auto _ : state) {
        state.PauseTiming();
        // Without this untimed rewind, later iterations would merge into a world that already
        // holds the pull.
        engine->restore(start);
        state.ResumeTiming();
        engine->reconcileAuthoritativeShardState(pull);
    }
    state.counters["remoteTiles"] = static_cast<double>(pull.remoteTiles.size());
    // Counted after the last merge, so it need not equal the local size asked for.
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_ReconcileShardState)->Args({37000, 20000})->Unit(benchmark::kMillisecond);

} // namespace
