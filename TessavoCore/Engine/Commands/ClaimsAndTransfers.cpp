// Reinforcement from the reserve, claims of wild tiles and transfers between the player's own tiles,
// with the two reach queries the map asks before offering a claim or an attack.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"

#include <algorithm>

namespace tessavo {

namespace {

// Puts a player's HX onto tiles, from the reserve, by claiming wild land or by marching between
// owned neighbours, and answers whether a target is within reach. The helper here decides whether
// the player's active stride is on a tile, which lets reinforceTile feed a besieged tile and
// claimWildTile charge the reserve instead of a source tile. The commands validate before they
// change HX, and then refresh quests, siege or tutorial state as needed. The two queries at the
// end change nothing, and their HX limits must stay in step with those in claimWildTile.
bool standsOn(const PlayerState& player, const HexCoordinate& coordinate) {
    return player.activeStride && player.activeStride->currentTile == coordinate;
}

} // namespace

void GameWorldEngine::completeTutorialStepIfCurrent(const std::string& playerID, TutorialStep step) {
    // Only the local player has a tutorial here, and an action that does not match the current
    // step leaves progress alone, so steps cannot be completed out of order.
    if (playerID != localPlayerID || onboarding().tutorial.currentStep != step) return;
    modifyOnboardingState([step](OnboardingState& state) { state.completeTutorialStep(step); });
}

void GameWorldEngine::reinforceTile(const std::string& playerID, const HexCoordinate& coordinate,
                                    std::int64_t hxSpent) {
    // Returns before any lookup, so a zero or negative amount raises no error even for an unknown
    // player or a tile owned by someone else.
    if (hxSpent <= 0) return;
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(coordinate);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    // A besieged tile can only be fed by the player standing on it.
    if (tile.isUnderSiege && !standsOn(*player, coordinate))
        throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(coordinate);
    const std::int64_t capacity = maxTileHXCapacity(coordinate, playerID);
    if (tile.hx >= capacity) throw GameEngineError::tileAtMaxHXCapacity(coordinate, capacity);
    // The capacity test above guarantees at least 1 here. With a capacity of 12, 9 HX on the tile
    // and 5 offered, 3 are spent and the reserve needs to cover only those 3.
    const std::int64_t amount = std::min(capacity - tile.hx, hxSpent);
    if (player->hxBalance < amount) throw GameEngineError::insufficientHX(amount, player->hxBalance);

    player->hxBalance -= amount;
    tile.hx += amount;
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    // Read before the move below, after which tile must not be relied on for the message.
    const std::int64_t newHX = tile.hx;
    tiles_.store(std::move(tile));

    completeTutorialStepIfCurrent(playerID, TutorialStep::reinforceTile);
    emitShardEvent(coordinate.shardID(), coordinate,
                   findPlayer(playerID)->displayName + " reinforced " + coordinate.description() + " to ⬡" +
                       std::to_string(newHX) + " HX (+" + std::to_string(amount) + " HX).");
}

void GameWorldEngine::claimWildTile(const std::string& playerID, const std::optional<HexCoordinate>& source,
                                    const HexCoordinate& target) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    // A copy of the tile as it was before the claim; its resources are still needed for the
    // message once the claim has gone through.
    const HexTile targetTile = tileRef(target);
    if (!isWildTile(targetTile)) throw GameEngineError::tileAlreadyOwned();

    if (standsOn(*player, target)) {
        // A walker pays the claim of the tile underfoot from the reserve; no source tile marches.
        if (player->hxBalance < 1) throw GameEngineError::insufficientHX(1, player->hxBalance);
        // The single HX paid here is the same 1 handed to claimTileInternal below. This path
        // returns early, so it neither completes the marchAdjacent step nor emits the capture
        // event.
        player->hxBalance -= 1;
        player->activeStride->tilesClaimedDuringStride += 1;
        for (const auto& hex : target.hexesWithin(visionRadius_)) player->discoveredCoordinates.insert(hex);
        claimTileInternal(target, playerID, false, 1);
        revealVisionRadius(target, playerID);
        evaluateQuests(playerID);
        return;
    }

    const std::vector<HexTile> adjacent = adjacentOwnedTiles(playerID, target);
    if (adjacent.empty()) throw GameEngineError::targetNotAdjacentToRegion();
    // Without a named source, the first tile in the adjacent list marches. A named one replaces it
    // only after its ownership and its distance to the target have been checked.
    HexCoordinate sourceCoordinate = adjacent.front().coordinate;
    if (source) {
        if (!isOwnedBy(tileRef(*source), playerID)) throw GameEngineError::tileNotOwnedByPlayer();
        if (source->distance(target) != 1) throw GameEngineError::targetNotAdjacentToRegion();
        sourceCoordinate = *source;
    }
    HexTile sourceTile = tileRef(sourceCoordinate);
    // Two is the least that works: one HX stays and one marches, so moved is at least 1 as long as
    // the target's capacity is.
    if (sourceTile.hx < 2) throw GameEngineError::insufficientSourceTileHX(sourceCoordinate, 2, sourceTile.hx);

    // A source of 9 facing a target capacity of 5 moves 5 and keeps 4. With 25 on the source and
    // both capacities at 10, it moves 10 and keeps 10.
    const std::int64_t moved = std::min(sourceTile.hx - 1, maxTileHXCapacity(target, playerID));
    // A source that stood above its capacity keeps no more than the capacity.
    sourceTile.hx = std::min(sourceTile.hx - moved, maxTileHXCapacity(sourceCoordinate, playerID));
    tiles_.store(std::move(sourceTile));

    for (const auto& hex : target.hexesWithin(effectiveVisionRadius(playerID)))
        player->discoveredCoordinates.insert(hex);

    const ResourceBundle collected = targetTile.naturalResources;
    claimTileInternal(target, playerID, false, moved);
    revealVisionRadius(target, playerID);
    evaluateFirstContactProximity(target, playerID);
    evaluateQuests(playerID);
    completeTutorialStepIfCurrent(playerID, TutorialStep::marchAdjacent);

    emitShardEvent(target.shardID(), target,
                   findPlayer(playerID)->displayName + " captured " + target.description() + " from " +
                       sourceCoordinate.description() + " (moved " + std::to_string(moved) + " HX) & collected " +
                       collected.summaryText() + "!");
}

// Takes no amount: it moves as much as the target can hold and the source can spare, and returns
// that number. With 6 on the source and 7 of 10 on the target, 3 move, leaving 3 and 10.
std::int64_t GameWorldEngine::transferFriendlyHX(const std::string& playerID, const HexCoordinate& source,
                                                 const HexCoordinate& target) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    if (source == target || source.distance(target) != 1) throw GameEngineError::targetNotAdjacentToRegion();
    HexTile sourceTile = tileRef(source);
    if (!isOwnedBy(sourceTile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    HexTile targetTile = tileRef(target);
    if (!isOwnedBy(targetTile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (sourceTile.hx < 2) throw GameEngineError::insufficientSourceTileHX(source, 2, sourceTile.hx);
    // Supplies reach a besieged tile only from inside the same encirclement.
    if (targetTile.isUnderSiege && !sourceTile.isUnderSiege)
        throw GameEngineError::tileUnderSiegeCannotReceiveTransfers(target);
    const std::int64_t capacity = maxTileHXCapacity(target, playerID);
    if (targetTile.hx >= capacity) throw GameEngineError::tileAtMaxHXCapacity(target, capacity);

    const std::int64_t moved = std::min(capacity - targetTile.hx, sourceTile.hx - 1);
    sourceTile.hx -= moved;
    targetTile.hx += moved;
    // Marching tends both ends, so neither tile carries its neglect count forward. The pointers
    // reach the local copies, which is why this comes before the stores.
    for (HexTile* tile : {&sourceTile, &targetTile}) {
        tile->lastTendedTurn = world_.currentTurn;
        tile->turnsNeglected = 0;
    }
    tiles_.store(std::move(sourceTile));
    tiles_.store(std::move(targetTile));

    // Runs after both stores so that it cannot work from half a transfer.
    updateSiegeStatus();
    evaluateQuests(playerID);
    emitShardEvent(target.shardID(), target,
                   playerDisplayName(playerID) + " marched " + std::to_string(moved) + " HX from " +
                       source.description() + " to " + target.description() + ".");
    return moved;
}

bool GameWorldEngine::canPlayerReach(const std::string& playerID, const HexCoordinate& target) const {
    // Tests position only. Neither the HX needed nor the state of the target is looked at, so a
    // true result does not promise that a claim will succeed.
    if (const PlayerState* player = findPlayer(playerID); player && standsOn(*player, target)) return true;
    return !adjacentOwnedTiles(playerID, target).empty();
}

bool GameWorldEngine::canPlayerCaptureFromAdjacentTile(const std::string& playerID, const HexCoordinate& target,
                                                       const std::optional<HexCoordinate>& preferredSource) {
    // When standing on the target only the reserve matters, and any positive balance covers the 1
    // HX that claimWildTile charges there.
    if (const PlayerState* player = findPlayer(playerID); player && standsOn(*player, target))
        return player->hxBalance > 0;
    if (!preferredSource) {
        const auto adjacent = adjacentOwnedTiles(playerID, target);
        // One neighbour with 2 HX is enough, matching the minimum a marching source needs.
        return std::any_of(adjacent.begin(), adjacent.end(), [](const HexTile& tile) { return tile.hx >= 2; });
    }
    // Once a source is preferred, it alone is judged; a stronger neighbour does not make up for a
    // weak choice.
    const HexTile& source = tileRef(*preferredSource);
    return isOwnedBy(source, playerID) && preferredSource->distance(target) == 1 && source.hx >= 2;
}

} // namespace tessavo
