#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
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
                              world_.playstyleMastery);
}

void GameWorldEngine::sanitizeTileCapacities() {
    // No capacity is below the lowest tile limit, so only the tiles above it are weighed; a capacity never
    // depends on HX or on a reserve, so the tiles found over it are clamped once the walk is done.
    // The clamps credit reserves with a saturating sum, so the order they are applied in does not matter.
    std::vector<std::pair<HexCoordinate, std::int64_t>> overCapacity;
    for (const auto& coordinate : tiles_.aboveLowestCapacity())
        if (const std::int64_t capacity = maxTileHXCapacity(coordinate); tiles_.find(coordinate)->hx > capacity)
            overCapacity.emplace_back(coordinate, capacity);

    for (const auto& [coordinate, capacity] : overCapacity) {
        HexTile tile = *tiles_.find(coordinate);
        const std::int64_t excess = tile.hx - capacity;
        tile.hx = capacity;
        if (const std::string* owner = ownerOf(tile))
            if (PlayerState* player = findPlayer(*owner))
                player->hxBalance = creditedReserve(player->hxBalance, excess);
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
