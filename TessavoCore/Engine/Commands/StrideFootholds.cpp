// Partial walk progress on a tile (arrival when it reaches 100 %), the paid claim of the tile underfoot,
// and footholds: tiles walked through but never claimed, taken later for 1 reserve HX (free once per walk
// for the local Explorer at mastery tier 2 or more).

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

// Progress lies in 0 ... 1; a value that is not a number counts as none.
double clampedProgress(double progress) {
    // std::clamp would hand a NaN back unchanged, because its comparisons with the limits are all
    // false.
    if (std::isnan(progress)) return 0.0;
    return std::clamp(progress, 0.0, 1.0);
}

} // namespace

// Sets the progress to the given value instead of adding to it; addWalkProgress computes the sum
// first. Below 1.0 the walker stays on the current tile and only the progress is saved. At 1.0 the
// walker moves onto the tile, which then goes through the same arrival as a full step.
HexTile GameWorldEngine::recordWalkProgress(const std::string& playerID, const HexCoordinate& coordinate,
                                            double progress) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    if (!player->activeStride) throw GameEngineError::noActiveStride();
    StrideSession& session = *player->activeStride;
    // Progress may be recorded on the current tile or on one of its neighbors. Partial progress
    // does not move the walker, so the tiles in reach stay the same until one is entered.
    if (coordinate != session.currentTile && coordinate.distance(session.currentTile) != 1)
        throw GameEngineError::strideStepMustBeAdjacent();

    const double p = clampedProgress(progress);
    // The exact comparison works because clamping turns any value at or above the limit into
    // exactly 1.0: 0.7 plus 0.5 gives 1.2 and enters the tile, while 0.99 does not.
    const bool entered = p == 1.0;
    session.walkProgressByCoordinate[coordinate] = p;
    HexTile tile = tileRef(coordinate);
    tile.walkProgress = p;
    // Added for partial progress too, so a wild tile the walker only began to cross can later be
    // taken as a foothold.
    player->footstepVisitedCoordinates.insert(coordinate);

    if (entered) {
        // Completing progress enters the tile like a step, but sets off no mine.
        session.currentTile = coordinate;
        if (session.pathCoordinates.empty() || session.pathCoordinates.back() != coordinate)
            session.pathCoordinates.push_back(coordinate);
        tile.discoveredByPlayerIDs.insert(playerID);
        // Subscribed before the arrival, so its messages are not filtered out when the tile lies
        // in a new shard.
        world_.subscribedShards.insert(coordinate.shardID());
        // Changes the local tile; the claim becomes permanent only with the store below.
        completeStrideArrival(*player, tile);
    } else {
        // The percentage is cut off, not rounded: 0.999 is shown as 99%, so an unfinished tile
        // does not look complete.
        const auto percent = static_cast<std::int64_t>(std::trunc(100.0 * p));
        emitShardEvent(coordinate.shardID(), coordinate,
                       "🚶 Walk progress on " + coordinate.description() + ": " + std::to_string(percent) + "%");
    }
    tiles_.store(std::move(tile));

    if (entered) {
        revealVisionRadius(coordinate, playerID);
        evaluateQuests(playerID);
    }
    // Read from the store again, so the caller gets the tile as it stands after the reveal and the
    // quests. The lookup cannot come back empty for lack of a store, since the tile was stored
    // just above.
    return *tiles_.find(coordinate);
}

// Adds to the progress already made and passes the sum on. Adjacency, range and NaN are all
// handled in recordWalkProgress, so they are not checked here.
HexTile GameWorldEngine::addWalkProgress(const std::string& playerID, const HexCoordinate& coordinate,
                                         double increment) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    if (!player->activeStride) throw GameEngineError::noActiveStride();

    // No tile is generated just to learn that nothing was walked there yet.
    double soFar = 0.0;
    const auto& recorded = player->activeStride->walkProgressByCoordinate;
    // The session's own record comes first, then the progress kept on the tile, then 0. With 0.4
    // recorded, an increment of 0.35 gives 0.75.
    if (const auto it = recorded.find(coordinate); it != recorded.end())
        soFar = it->second;
    else if (const HexTile* stored = tiles_.find(coordinate))
        soFar = stored->walkProgress;
    return recordWalkProgress(playerID, coordinate, soFar + increment);
}

// Lets the walker buy the current tile when it was not claimed on arrival, for example because
// auto-claim was off. It needs an active stride, while establishFootstepFoothold also works
// between walks.
void GameWorldEngine::claimUnderfootTile(const std::string& playerID) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    if (!player->activeStride) throw GameEngineError::noActiveStride();
    StrideSession& session = *player->activeStride;
    const HexCoordinate at = session.currentTile;
    HexTile tile = tileRef(at);
    if (!isWildTile(tile)) throw GameEngineError::underfootTileAlreadyOwned();
    if (player->hxBalance < 1) throw GameEngineError::insufficientHX(1, player->hxBalance);

    player->hxBalance -= 1;
    player->footstepVisitedCoordinates.erase(at);
    // Counted in the session so that the summary of endStride includes paid claims as well as
    // automatic ones.
    session.tilesClaimedDuringStride += 1;
    session.claimedCoordinates.insert(at);
    // With the session's record gone, addWalkProgress falls back to the tile's own progress, which
    // is set to 1.0 below.
    session.walkProgressByCoordinate.erase(at);

    tile.ownership = TileOwnership::owned(playerID);
    tile.hx = 1;
    tile.walkProgress = 1.0;
    tile.discoveredByPlayerIDs.insert(playerID);
    const ResourceBundle collected = tile.naturalResources;
    tiles_.store(std::move(tile));
    world_.playerResources[playerID].add(collected);

    emitShardEvent(at.shardID(), at,
                   "🚩 Claimed Wild tile underfoot at " + at.description() + " (-1 HX)! Collected " +
                       collected.summaryText() + ".");
}

// Only reports the price and does not use up the perk, so it can be asked repeatedly. Once the
// free foothold is taken, the price is 1 until the local player starts another walk.
std::int64_t GameWorldEngine::footstepFootholdCost(const std::string& playerID) const {
    const bool freePerk = playerID == localPlayerID && world_.playstyleMastery &&
                          world_.playstyleMastery->playstyle == Playstyle::explorer &&
                          world_.playstyleMastery->tier >= 2 && !world_.usedFreeFootholdInLatestStride;
    return freePerk ? 0 : 1;
}

// Needs no active stride: having walked on the tile at some point and its still being wild are
// enough. Everything is checked before the price is taken.
void GameWorldEngine::establishFootstepFoothold(const std::string& playerID, const HexCoordinate& target) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    HexTile tile = tileRef(target);
    if (!isWildTile(tile)) throw GameEngineError::tileAlreadyOwned();
    if (!player->footstepVisitedCoordinates.count(target)) throw GameEngineError::notVisitedInFootsteps(target);
    // Read once and kept. After the perk is marked as used below, asking again would return 1, and
    // the closing message would name the wrong price.
    const std::int64_t cost = footstepFootholdCost(playerID);
    if (player->hxBalance < cost) throw GameEngineError::insufficientHX(cost, player->hxBalance);

    player->hxBalance -= cost;
    if (cost == 0 && playerID == localPlayerID) world_.usedFreeFootholdInLatestStride = true;
    player->footstepVisitedCoordinates.erase(target);
    // Taken without an exploration bonus.
    player->discoveredCoordinates.insert(target);

    tile.ownership = TileOwnership::owned(playerID);
    tile.hx = 1;
    tile.walkProgress = 1.0;
    tile.discoveredByPlayerIDs.insert(playerID);
    const ResourceBundle collected = tile.naturalResources;
    tiles_.store(std::move(tile));
    world_.playerResources[playerID].add(collected);

    // A foothold taken during a walk counts towards that walk's claims. Between walks there is no
    // session to update.
    if (player->activeStride) {
        StrideSession& session = *player->activeStride;
        session.tilesClaimedDuringStride += 1;
        session.claimedCoordinates.insert(target);
        session.walkProgressByCoordinate.erase(target);
    }

    revealVisionRadius(target, playerID);
    world_.subscribedShards.insert(target.shardID());
    evaluateQuests(playerID);
    emitShardEvent(target.shardID(), target,
                   "👣 Established Couch Footstep Foothold at " + target.description() + " (" +
                       (cost == 0 ? "0 HX Mastery Perk" : "-1 HX") + ")! Collected " + collected.summaryText() + ".");
}

// Asks the same conditions as establishFootstepFoothold but answers false instead of throwing. A
// rule added to one has to be added to the other, or a foothold could be offered and then refused.
bool GameWorldEngine::canEstablishFootstepFoothold(const std::string& playerID, const HexCoordinate& target) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) return false;
    if (!isWildTile(tileRef(target))) return false;
    if (player->hxBalance < footstepFootholdCost(playerID)) return false;
    return player->footstepVisitedCoordinates.count(target) != 0;
}

std::vector<HexTile> GameWorldEngine::unestablishedFootholds(const std::string& playerID) {
    const PlayerState* player = findPlayer(playerID);
    if (!player) return {};
    // The set is ordered by q, then r, which is the order of the list.
    const std::set<HexCoordinate> visited = player->footstepVisitedCoordinates;
    std::vector<HexTile> footholds;
    // Tiles that someone has claimed since the walk are left out, but they stay in the player's
    // set, so they are listed again if they turn wild. The loop runs over a copy of the set, so
    // changes to the player's own set cannot disturb it.
    for (const auto& coordinate : visited)
        if (const HexTile& tile = tileRef(coordinate); isWildTile(tile)) footholds.push_back(tile);
    return footholds;
}

} // namespace tessavo
