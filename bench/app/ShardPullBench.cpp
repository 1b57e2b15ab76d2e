// The main-thread part of a shard pull: the server's rows translated to the local frame, the fingerprint
// before and after, and the reconciliation into the engine.

#include "../BenchWorld.h"
#include "ViewModels/CanonicalRewrite.h"
#include "ViewModels/PulledRowTranslation.h"
#include "ViewModels/ServerMultiplayerSync.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace tessavo {
namespace {

void BM_ShardPullMainThread(benchmark::State& state) {
    auto engine = bench::makeWorld(state.range(1));
    const GameWorldSnapshot start = engine->exportSnapshot(51.5, -0.12);
    const LocationCoordinate2D anchor = HexCoordinate::snapToGlobalGrid({51.5, -0.12});
    const CanonicalFrame frame{anchor, "player-0a1b2c3d"};

    // The server's view of a larger area: the local player's tiles under its remote identity, rivals, wild land.
    std::vector<SupabaseHexTileRow> tileRows;
    const auto radius = static_cast<std::int64_t>(std::ceil(std::sqrt(static_cast<double>(state.range(0)) / 3.0)));
    for (const auto& hex : HexCoordinate{0, 0}.hexesWithin(radius)) {
        HexTile tile = engine->tile(hex);
        if (tile.ownership.isWild() && hex.distance(HexCoordinate{0, 0}) > 60 && (hex.q + 3 * hex.r) % 7 == 0) {
            tile.ownership = TileOwnership::owned("player-" + std::to_string((hex.q * 31 + hex.r) % 40 + 40));
            tile.hx = 3;
        }
        tileRows.push_back(canonicalRow(tile, frame, Date(0)));
    }
    engine->restore(start);
    std::vector<SupabasePlayerRow> playerRows{SupabasePlayerRow(frame.remotePlayerID, "Bench")};
    for (int p = 40; p < 80; ++p)
        playerRows.emplace_back("player-" + std::to_string(p), "Remote " + std::to_string(p), std::nullopt,
                                "Remote", "#4477AA");

    RowTranslationContext context;
    context.remotePlayerID = frame.remotePlayerID;
    context.anchor = anchor;
    context.localFactionColorHex = "#00E5FF";

    for (auto _ : state) {
        state.PauseTiming();
        engine->restore(start);
        state.ResumeTiming();
        const std::uint64_t before = authoritativeStateFingerprint(*engine);
        TranslatedPlayers players = translatePlayers(playerRows, context);
        AuthoritativeShardState pulled{.remoteTiles = localTiles(tileRows, context),
                                       .remotePlayers = std::move(players.players),
                                       .remotePlayerResources = std::move(players.resources),
                                       .allowRemovingMissingLocalOwnedTiles = true};
        engine->reconcileAuthoritativeShardState(pulled);
        benchmark::DoNotOptimize(authoritativeStateFingerprint(*engine) != before);
    }
    state.counters["serverTiles"] = static_cast<double>(tileRows.size());
    state.counters["tiles"] = static_cast<double>(engine->tiles().size());
}
BENCHMARK(BM_ShardPullMainThread)->Args({37000, 20000})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace tessavo
