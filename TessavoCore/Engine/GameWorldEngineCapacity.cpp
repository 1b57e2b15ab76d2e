#include "Engine/GameWorldEngine.h"

#include "Dispatch/GameEngineError.h"
#include "Engine/EngineSupport.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <vector>

namespace tessavo {

namespace {

constexpr std::int64_t highestTileCapacity = 15;

} // namespace

std::int64_t GameWorldEngine::maxTileHXCapacity(const HexCoordinate& coordinate,
                                                const std::optional<std::string>& playerID) {
    const HexTile& tile = tileRef(coordinate);
    const std::string* decider = playerID ? &*playerID : ownerOf(tile);

    return tileHXCapacityRule(tile, decider ? findPlayer(*decider) : nullptr, decider && *decider == localPlayerID,
                              playstyleMastery_);
}

void GameWorldEngine::sanitizeTileCapacities() {
    std::vector<HexCoordinate> coordinates;
    coordinates.reserve(tiles_.size());
    for (const auto& [coordinate, tile] : tiles_.all()) coordinates.push_back(coordinate);

    for (const auto& coordinate : coordinates) {
        const std::int64_t capacity = maxTileHXCapacity(coordinate);
        const HexTile* stored = tiles_.find(coordinate);
        if (stored->hx <= capacity) continue;
        HexTile tile = *stored;
        const std::int64_t excess = tile.hx - capacity;
        tile.hx = capacity;
        if (const std::string* owner = ownerOf(tile))
            if (PlayerState* player = findPlayer(*owner)) player->hxBalance += excess;
        tiles_.store(std::move(tile));
    }
}

void GameWorldEngine::unlockMaxTileHXCapacity(const std::string& playerID, std::int64_t newLimit) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    const std::int64_t limit = clampValue<std::int64_t>(newLimit, defaultMaxTileHX, highestTileCapacity);
    player->maxTileHXLimit = limit;
    const auto home = player->homeBaseCoordinate;
    emitShardEvent(home.shardID(), home,
                   "⚡ " + player->displayName + " unlocked higher tile HX capacity: ⬡" + std::to_string(limit) +
                       " HX!");
}

} // namespace tessavo
