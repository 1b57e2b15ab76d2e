// Rows of "hex_tiles" as the backend answers them, turned into tiles and merged into a world the way a
// server pull merges them; every row read survives its own keyed form.

#include "FuzzSupport.h"

#include "Backend/SupabaseHexTileRow.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Clock.h"
#include "Foundation/Random.h"

#include <memory>
#include <vector>

using namespace tessavo;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<SupabaseHexTileRow> rows;
    try {
        rows = keyed::decodeValue<std::vector<SupabaseHexTileRow>>(keyed::parseJson(fuzz::textOf(data, size)));
    } catch (const DecodingError&) {
        return 0;
    }
    std::vector<HexTile> tiles;
    for (const auto& row : rows) {
        fuzz::requireRoundTrip(row, "a tile row survives its keyed form");
        tiles.push_back(row.toHexTile());
        (void)SupabaseHexTileRow(tiles.back(), std::nullopt, Date(0));
    }

    auto clock = std::make_shared<ManualClock>(Date(700000000));
    GameWorldEngine engine(false, 2, GameWorldEngineServices{clock, std::make_shared<SeededRandomSource>(1), {}});
    engine.setupSoloPlayerWorld({.at = {0, 0}, .displayName = "Tester", .initialLastTurnTimestamp = clock->now()});
    engine.reconcileAuthoritativeShardState({.remoteTiles = tiles,
                                             .allowRemovingMissingLocalOwnedTiles = true,
                                             .isCoordinateInSyncedShards = [](const HexCoordinate&) { return true; }});
    engine.processTurn();
    return 0;
}
