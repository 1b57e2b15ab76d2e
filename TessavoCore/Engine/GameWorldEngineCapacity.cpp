#include "Engine/GameWorldEngine.h"

#include "Dispatch/GameEngineError.h"
#include "Engine/EngineSupport.h"
#include "Foundation/Numbers.h"

#include <algorithm>
#include <vector>

namespace tessavo {

namespace {

constexpr std::int64_t highestTileCapacity = 15;

std::int64_t structureCapacityBonus(std::int64_t tier) {
    if (tier <= 1) return 0;
    if (tier == 2) return 2;
    return 5;
}

} // namespace

std::int64_t GameWorldEngine::maxTileHXCapacity(const HexCoordinate& coordinate,
                                                const std::optional<std::string>& playerID) {
    const HexTile& tile = tileRef(coordinate);
    const std::string* decider = playerID ? &*playerID : ownerOf(tile);

    std::int64_t base = defaultMaxTileHX;
    if (decider) {
        if (const PlayerState* player = findPlayer(*decider);
            player && player->maxTileHXLimit >= defaultMaxTileHX && player->maxTileHXLimit <= highestTileCapacity)
            base = player->maxTileHXLimit;
    }
    std::int64_t capacity = base + structureCapacityBonus(tile.structureTier);
    if (decider && *decider == localPlayerID && tile.improvement && playstyleMastery_ &&
        playstyleMastery_->playstyle == Playstyle::builder && playstyleMastery_->tier >= 3)
        capacity += 5;
    return std::min(capacity, highestTileCapacity);
}

void GameWorldEngine::sanitizeTileCapacities() {
    std::vector<HexCoordinate> coordinates;
    coordinates.reserve(tiles_.size());
    for (const auto& [coordinate, tile] : tiles_.all()) coordinates.push_back(coordinate);

    for (const auto& coordinate : coordinates) {
        const std::int64_t capacity = maxTileHXCapacity(coordinate);
        HexTile tile = *tiles_.find(coordinate);
        if (tile.hx <= capacity) continue;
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
