// Bases away from the territory: settler hubs, the two respawns of a wiped-out player, and moving the
// home base.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"

#include <algorithm>

namespace tessavo {

namespace {

// The limit is inclusive: a target 5 hexes away is accepted and one 4 away is refused. The name of
// the matching error also says five, so the two have to change together.
constexpr std::int64_t comebackRespawnMinimumDistance = 5;

} // namespace

// A hub is paid for twice, in reserve HX and in resources. Both prices are checked before either
// is taken, so a player who can afford only one of them loses nothing.
void GameWorldEngine::foundSettlerHub(const std::string& playerID, const HexCoordinate& target) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(target);
    if (!isWildTile(tile)) throw GameEngineError::settlerTargetMustBeWild();
    if (player->hxBalance < settlerReserveHXCost)
        throw GameEngineError::insufficientHX(settlerReserveHXCost, player->hxBalance);
    // The lookup uses find so that a refused attempt does not create an entry. A player without an
    // entry is treated as holding an empty bundle.
    const auto held = world_.playerResources.find(playerID);
    ResourceBundle stock = held != world_.playerResources.end() ? held->second : ResourceBundle();
    if (!stock.canAfford(settlerResourceCost()))
        throw GameEngineError::insufficientResources(settlerResourceCost().summaryText());

    player->hxBalance -= settlerReserveHXCost;
    stock.subtract(settlerResourceCost());
    // The reduced stock must be written back before the tile's own resources are added further
    // down. In the other order this assignment would overwrite what was just collected.
    world_.playerResources.insert_or_assign(playerID, stock);

    // The hub is a second tile carrying the home-base flag; the home coordinate stays.
    tile.ownership = TileOwnership::owned(playerID);
    tile.hx = 1;
    tile.isHomeBase = true;
    tile.discoveredByPlayerIDs.insert(playerID);
    // Copied out because the tile is moved into the store on the next line.
    const ResourceBundle collected = tile.naturalResources;
    tiles_.store(std::move(tile));
    world_.playerResources[playerID].add(collected);

    revealVisionRadius(target, playerID);
    // The shard is subscribed before the event is sent, so that the founding message is not
    // filtered out as coming from a shard the player does not follow.
    world_.subscribedShards.insert(target.shardID());
    evaluateQuests(playerID);
    emitShardEvent(target.shardID(), target,
                   "🏛️ Settler expedition founded a new Settlement Hub at " + target.description() +
                       " (1 HX)! Expansion borders established.");
}

// Only the number of owned tiles decides. Reserve HX, resources and the remembered home coordinate
// play no part, so a player holding a single tile cannot use either respawn.
bool GameWorldEngine::isPlayerWipedOut(const std::string& playerID) const { return ownedTileCount(playerID) == 0; }

// This respawn adds a distance rule to the checks it shares with respawnWipedPlayer, then hands
// the actual change to applyRespawnBase.
void GameWorldEngine::comebackRespawn(const std::string& playerID, const HexCoordinate& target) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    if (!isPlayerWipedOut(playerID)) throw GameEngineError::notWipedOut();
    if (!isWildTile(tileRef(target))) throw GameEngineError::settlerTargetMustBeWild();
    // The distance is measured from the last home coordinate, which stays on the player after the
    // tile itself is lost.
    const std::int64_t distance = player->homeBaseCoordinate.distance(target);
    if (distance < comebackRespawnMinimumDistance)
        throw GameEngineError::respawnMustBeAtLeastFiveHexesAway(distance);
    applyRespawnBase(playerID, target, "Comeback Respawn");
}

// Here the new base may lie at any distance from the old home; apart from that and the log text,
// the result is the same as a comeback.
void GameWorldEngine::respawnWipedPlayer(const std::string& playerID, const HexCoordinate& at) {
    if (!findPlayer(playerID)) throw GameEngineError::unknownPlayer();
    if (!isPlayerWipedOut(playerID)) throw GameEngineError::notWipedOut();
    if (!isWildTile(tileRef(at))) throw GameEngineError::settlerTargetMustBeWild();
    applyRespawnBase(playerID, at, "Multiplayer Respawn");
}

// Only the player is checked again here. The callers have to make sure that the player is wiped
// out and the target is wild, because this method overwrites the owner and the HX of whatever tile
// it is given.
void GameWorldEngine::applyRespawnBase(const std::string& playerID, const HexCoordinate& target,
                                       const std::string& logPrefix) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(target);
    tile.ownership = TileOwnership::owned(playerID);
    tile.hx = 1;
    tile.isHomeBase = true;
    // While this counter is above 0, launchRangedAttack refuses the tile as a target.
    tile.starterShieldTurns = respawnStarterShieldTurns;
    tile.discoveredByPlayerIDs.insert(playerID);
    const ResourceBundle collected = tile.naturalResources;
    tiles_.store(std::move(tile));

    player->homeBaseCoordinate = target;
    player->hasPlacedBase = true;
    // The starter reserve is added to whatever balance survived; the balance is not reset.
    player->hxBalance += respawnStarterReserveHX;
    world_.playerResources[playerID].add(collected);

    revealVisionRadius(target, playerID);
    world_.subscribedShards.insert(target.shardID());
    // The amounts in this message are fixed text, so they have to be kept in step with the respawn
    // constants by hand.
    emitShardEvent(target.shardID(), target,
                   "🛡️ " + player->displayName + " executed a " + logPrefix + " at " + target.description() +
                       " (1 HX + 5 Reserve HX + 60m Starter Shield)!");
}

// Moves the home flag and the HX to another tile. The target may be wild, not yet stored, or
// already the player's own, and each case is settled before anything is changed.
void GameWorldEngine::relocateHomeBase(const std::string& playerID, const HexCoordinate& newCoordinate,
                                       bool isPrivacySafe) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    // Moving the home onto another faction's tile would take that tile without a fight.
    const HexTile* storedNew = tiles_.find(newCoordinate);
    if (storedNew && !isWildTile(*storedNew) && !isOwnedBy(*storedNew, playerID))
        throw GameEngineError::tileAlreadyOwned();
    // Kept as a plain bool because the stores below may change the tile behind the pointer. The
    // later branch looks the tile up again for the same reason.
    const bool newTileAlreadyOwn = storedNew && isOwnedBy(*storedNew, playerID);

    const HexCoordinate old = player->homeBaseCoordinate;
    const HexTile* storedOld = tiles_.find(old);
    // Read before any store. An old home that was never stored counts as 1 HX.
    const std::int64_t carriedHX = storedOld ? storedOld->hx : 1;
    // The flag is taken only from a tile the player still owns, so a former home held by someone
    // else is left alone. It must be cleared before the new home is flagged: if both coordinates
    // are the same, the tile loses the flag here and gets it back below.
    if (storedOld && isOwnedBy(*storedOld, playerID)) {
        HexTile formerHome = *storedOld;
        formerHome.isHomeBase = false;
        tiles_.store(std::move(formerHome));
    }

    player->homeBaseCoordinate = newCoordinate;
    player->isPrivacySafeHomeBase = isPrivacySafe;
    player->hasPlacedBase = true;
    player->discoveredCoordinates.insert(newCoordinate);

    if (newTileAlreadyOwn) {
        // The player's own tile only takes the flag and the HX: its resources were collected when it was
        // claimed and its fortifications stay.
        HexTile home = *tiles_.find(newCoordinate);
        home.isHomeBase = true;
        // The carried HX replaces the tile's own amount and is held between 1 and the capacity.
        // With a capacity of 10, a carried 12 becomes 10 and a carried 0 becomes 1.
        home.hx = std::min(maxTileHXCapacity(newCoordinate, playerID), std::max<std::int64_t>(carriedHX, 1));
        tiles_.store(std::move(home));
    } else {
        // A wild or not yet stored tile has to be set up as a first home, so it takes this route
        // instead of the flag-only change above.
        assignInitialHomeTile(newCoordinate, playerID, carriedHX);
    }

    emitShardEvent(newCoordinate.shardID(), newCoordinate,
                   "🔒 Home Base set to " + newCoordinate.description() + " (Privacy-Safe Mode: " +
                       (isPrivacySafe ? "ON" : "OFF") + ").");
}

} // namespace tessavo
