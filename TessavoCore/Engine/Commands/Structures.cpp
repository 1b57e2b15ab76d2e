// Fortification paid from the reserve, and structures paid by compressing the tile's own HX stack:
// build, tier upgrades and demolition.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/RegionalImprovement.h"

#include <algorithm>

namespace tessavo {

namespace {

// Demolition keeps at most the plain tile's capacity.
constexpr std::int64_t demolishedTileHXLimit = 10;

std::string improvementName(RegionalImprovement improvement) { return std::string(rawValue(improvement)); }

} // namespace

// The caller chooses both the gains and the price. The price comes from the player's reserve, not
// from the HX on the tile, which is how this differs from building and upgrading structures.
void GameWorldEngine::upgradeTile(const std::string& playerID, const HexCoordinate& coordinate,
                                  std::int64_t attackDelta, std::int64_t defenseDelta, std::int64_t hxCost) {
    // A negative price would otherwise raise the balance when it is subtracted. Such a call ends
    // silently, even for an unknown player.
    if (hxCost <= 0) return;
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(coordinate);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (player->hxBalance < hxCost) throw GameEngineError::insufficientHX(hxCost, player->hxBalance);

    player->hxBalance -= hxCost;
    tile.attackLevel += attackDelta;
    tile.defenseLevel += defenseDelta;
    tiles_.store(std::move(tile));

    // Only one gain is named, and attack comes first: the defense gain is shown only when the
    // attack gain is below 1.
    const std::string gain =
        attackDelta >= 1 ? "+" + std::to_string(attackDelta) + " ATK" : "+" + std::to_string(defenseDelta) + " DEF";
    emitShardEvent(coordinate.shardID(), coordinate,
                   player->displayName + " fortified " + coordinate.description() + " (" + gain + " for " +
                       std::to_string(hxCost) + " HX).");
}

// Counts structures of one kind at any tier. A player without an ownership entry has none.
std::int64_t GameWorldEngine::ownedStructureCount(RegionalImprovement of, const std::string& playerID) const {
    const auto* owned = tiles_.ownedCoordinates(playerID);
    if (!owned) return 0;
    return std::count_if(owned->begin(), owned->end(), [&](const HexCoordinate& coordinate) {
        // Relies on every coordinate in the ownership index also being in the store, because the
        // result of find is dereferenced directly.
        return tiles_.find(coordinate)->improvement == of;
    });
}

// The price rises with the structures of the same kind the player holds now: 5 for the first, 7
// for the second and 9 for each one after that. Losing or demolishing one lowers the next price
// again.
std::int64_t GameWorldEngine::buildStackCompressionCost(RegionalImprovement improvement,
                                                        const std::string& playerID) const {
    const std::int64_t count = ownedStructureCount(improvement, playerID);
    if (count <= 0) return 5;
    if (count == 1) return 7;
    return 9;
}

std::int64_t GameWorldEngine::buildMinimumTileHX(RegionalImprovement improvement,
                                                 const std::string& playerID) const {
    // One HX has to remain after paying, so the minimum stack is 6, 8 or 10. The last is just
    // within a plain tile's capacity of 10.
    return buildStackCompressionCost(improvement, playerID) + 1;
}

// The price is taken from the stack on the tile itself, so the player's reserve is not touched. A
// tile holds one structure at a time; replacing it means demolishing the old one first.
void GameWorldEngine::buildImprovement(const std::string& playerID, const HexCoordinate& coordinate,
                                       RegionalImprovement improvement) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(coordinate);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (tile.improvement) throw GameEngineError::improvementAlreadyPresent();
    // Worked out before the new structure is stored, so the structure does not raise its own
    // price.
    const std::int64_t cost = buildStackCompressionCost(improvement, playerID);
    // The same limit as buildMinimumTileHX: with a price of 5, a stack of 5 is refused and a stack
    // of 6 leaves 1 HX on the tile.
    if (tile.hx <= cost) throw GameEngineError::insufficientSourceTileHX(coordinate, cost + 1, tile.hx);

    tile.hx -= cost;
    tile.improvement = improvement;
    tile.structureTier = 1;
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    tiles_.store(std::move(tile));

    // Any structure counts for the tutorial's building step.
    completeTutorialStepIfCurrent(playerID, TutorialStep::buildWatchtower);
    // Evaluated after the store, so that quests counting structures include the new one.
    evaluateQuests(playerID);
    emitShardEvent(coordinate.shardID(), coordinate,
                   findPlayer(playerID)->displayName + " built " + improvementName(improvement) + " on " +
                       coordinate.description() + " (-" + std::to_string(cost) + " stack HX)!");
}

// Raises the tier by one and returns the new tier. The recipe sets two separate amounts: the stack
// the tile must hold and the part of it that is used up.
std::int64_t GameWorldEngine::upgradeStructure(const HexCoordinate& at, const std::string& playerID) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(at);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (!tile.improvement) throw GameEngineError::noStructurePresent(at);
    // Only tiers 1 and 2 get past this, so recipes are requested for tiers 2 and 3 alone. The
    // unchecked dereference below depends on both of them existing.
    if (tile.structureTier != 1 && tile.structureTier != 2)
        throw GameEngineError::structureAtMaxTier(at, tile.structureTier);
    const StructureUpgradeRecipe recipe = *StructureUpgradeRecipe::recipe(tile.structureTier + 1);
    if (tile.hx < recipe.requiredTileHX)
        throw GameEngineError::insufficientSourceTileHX(at, recipe.requiredTileHX, tile.hx);

    // At least 1 HX stays on the tile, even if the recipe uses up as much as the tile holds.
    tile.hx = std::max<std::int64_t>(tile.hx - recipe.stackCompressionCost, 1);
    tile.structureTier += 1;
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    // The tier and the improvement are copied out before the tile is moved into the store, because
    // the message and the return value need them.
    const std::int64_t newTier = tile.structureTier;
    const RegionalImprovement improvement = *tile.improvement;
    tiles_.store(std::move(tile));

    evaluateQuests(playerID);
    // Asked after the store, so the announced capacity already takes the new tier into account.
    const std::int64_t capacity = maxTileHXCapacity(at, playerID);
    emitShardEvent(at.shardID(), at,
                   findPlayer(playerID)->displayName + " upgraded " + improvementName(improvement) + " on " +
                       at.description() + " to Tier " + std::to_string(newTier) + " (Max Cap: " +
                       std::to_string(capacity) + " HX)!");
    return newTier;
}

// Nothing is paid back. The tile stays owned and can be built on again, starting from tier 1.
void GameWorldEngine::demolishStructure(const HexCoordinate& at, const std::string& playerID) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(at);
    if (!isOwnedBy(tile, playerID)) throw GameEngineError::tileNotOwnedByPlayer();
    if (!tile.improvement) throw GameEngineError::noStructurePresent(at);

    const RegionalImprovement improvement = *tile.improvement;
    tile.improvement.reset();
    // The tier and the siphon direction describe the removed structure, so both are reset;
    // otherwise a later siphon on this tile would start with the old sector.
    tile.structureTier = 1;
    tile.siphonPreferredDirection.reset();
    // A stack of 25 is cut to 10, while a stack of 6 stays as it is. HX above the limit is lost
    // and does not go to the reserve.
    tile.hx = std::min(tile.hx, demolishedTileHXLimit);
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    tiles_.store(std::move(tile));

    emitShardEvent(at.shardID(), at,
                   player->displayName + " demolished " + improvementName(improvement) + " on " + at.description() +
                       ".");
}

} // namespace tessavo
