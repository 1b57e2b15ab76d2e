// Stride: the real-world walking mode. A walk starts on a tile, steps from tile to adjacent tile, pays an
// exploration bonus for every tile the walker never discovered, claims wild tiles underfoot while
// auto-claim is on, and pays a trailhead bonus at the end when it began on the walker's own tile.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/TerrainBiome.h"

namespace tessavo {

namespace {

// Turns the lookup result into a reference whose activeStride is known to be set, so the callers
// can dereference it directly. A missing player is reported before a missing stride.
PlayerState& walkingPlayer(PlayerState* player) {
    if (!player) throw GameEngineError::unknownPlayer();
    if (!player->activeStride) throw GameEngineError::noActiveStride();
    return *player;
}

} // namespace

// The first tile is handled here rather than by completeStrideArrival: it can be claimed, but it
// pays no exploration bonus and does not count towards the streak.
void GameWorldEngine::startStride(const std::string& playerID, const HexCoordinate& originTile) {
    PlayerState* player = findPlayer(playerID);
    if (!player) throw GameEngineError::unknownPlayer();
    // The free foothold is granted once per walk, so a new walk by the local player makes it
    // available again. footstepFootholdCost reads this flag.
    if (playerID == localPlayerID) world_.usedFreeFootholdInLatestStride = false;

    HexTile origin = tileRef(originTile);
    // Decided before the origin can be claimed below. A wild origin that this walk claims
    // therefore does not earn the trailhead bonus.
    const bool hasTrailheadBonus = isOwnedBy(origin, playerID);
    StrideSession session(makeUUID(), now(), originTile, hasTrailheadBonus, true, {}, {{originTile, 1.0}});
    player->footstepVisitedCoordinates.insert(originTile);

    // Remembered because the ownership changes below, while the closing message still has to know
    // whether the origin was claimed.
    const bool claimsOrigin = isWildTile(origin);
    origin.walkProgress = 1.0;
    if (claimsOrigin) {
        // The first tile of a walk is claimed for free.
        origin.ownership = TileOwnership::owned(playerID);
        origin.hx = 1;
        origin.discoveredByPlayerIDs.insert(playerID);
        world_.playerResources[playerID].add(origin.naturalResources);
        session.tilesClaimedDuringStride = 1;
        session.claimedCoordinates = {originTile};
        // The footstep set holds walked tiles that can still be taken as footholds, so a tile
        // claimed at once has to leave it again.
        player->footstepVisitedCoordinates.erase(originTile);
    }
    tiles_.store(std::move(origin));
    player->activeStride = std::move(session);

    revealVisionRadius(originTile, playerID);
    world_.subscribedShards.insert(originTile.shardID());
    evaluateQuests(playerID);

    const std::string at = originTile.description();
    const std::string message =
        hasTrailheadBonus
            ? "🏃 Started Stride Mode from owned Trailhead at " + at +
                  ". Walk to earn +1 HX per new hex & unlock your +1 HX Trailhead completion bonus!"
            : "🏃 Started Stride Mode at " + at + ". Walk into new tiles to earn +1 HX each." +
                  (claimsOrigin ? " (⚡️ Auto-claimed origin hex!)" : "");
    emitShardEvent(originTile.shardID(), originTile, message);
}

// Shared by a full step and by walk progress that reaches 1.0. The player must have an active
// stride, and the caller must store the tile afterwards, because the claim changes only the tile
// passed in. Claim and discovery are judged separately: a known wild tile can be claimed without a
// bonus, and a new tile owned by someone else still pays one.
void GameWorldEngine::completeStrideArrival(PlayerState& player, HexTile& tile) {
    StrideSession& session = *player.activeStride;
    const HexCoordinate at = tile.coordinate;

    std::string claimText;
    // A claim made here costs no HX, unlike claimUnderfootTile, which takes 1 from the reserve.
    if (session.autoClaimUnderfoot && isWildTile(tile)) {
        tile.ownership = TileOwnership::owned(player.id);
        tile.hx = 1;
        session.tilesClaimedDuringStride += 1;
        session.claimedCoordinates.insert(at);
        world_.playerResources[player.id].add(tile.naturalResources);
        // Both callers add the tile to the footstep set before calling, so a claim has to take it
        // out again.
        player.footstepVisitedCoordinates.erase(at);
        claimText = " · ⚡️ Auto-Claimed underfoot! (+" + tile.naturalResources.summaryText() + ")";
    }

    // A tile discovered earlier pays nothing and does not advance the streak, but its claim text
    // is still reported.
    if (player.discoveredCoordinates.count(at)) {
        emitShardEvent(at.shardID(), at, "🚶 Walked into tile " + at.description() + "." + claimText);
        return;
    }
    player.discoveredCoordinates.insert(at);
    // Incremented before the test, so the current tile counts. If strideStreakInterval were 5, the
    // 5th and 10th discoveries would pay 1 plus strideStreakBonusHX, and those in between would
    // pay 1.
    const std::int64_t discoveries = ++session.newlyDiscoveredTilesCount;
    const bool streak = discoveries % strideStreakInterval == 0;
    const std::int64_t bonus = 1 + (streak ? strideStreakBonusHX : 0);
    // Exploration pays straight into the reserve: the vault does not cap it.
    player.hxBalance += bonus;
    session.hxEarnedDuringStride += bonus;
    emitShardEvent(at.shardID(), at,
                   "🧭 Discovered new tile " + at.description() + " (" + std::string(shortName(tile.biome)) + ")! +" +
                       std::to_string(bonus) + " HX Exploration Bonus!" +
                       (streak ? " (🔥 +" + std::to_string(strideStreakBonusHX) + " Stride Streak!)" : "") +
                       claimText);
}

// With an increment, the whole step is left to addWalkProgress, which makes its own player, stride
// and adjacency checks. Without one, the walker enters the destination at once.
void GameWorldEngine::stepStride(const std::string& playerID, const HexCoordinate& destinationTile,
                                 std::optional<double> progressIncrement) {
    if (progressIncrement) {
        addWalkProgress(playerID, destinationTile, *progressIncrement);
        return;
    }
    PlayerState& player = walkingPlayer(findPlayer(playerID));
    StrideSession& session = *player.activeStride;
    if (destinationTile != session.currentTile && destinationTile.distance(session.currentTile) != 1)
        throw GameEngineError::strideStepMustBeAdjacent();
    // Reporting the current tile again is accepted and changes nothing, so a repeated position
    // sets off no mine and sends no message.
    if (destinationTile == session.currentTile) return;

    session.currentTile = destinationTile;
    // Only a repeat of the last entry is dropped. Walking from A to B and back to A records all
    // three.
    if (session.pathCoordinates.empty() || session.pathCoordinates.back() != destinationTile)
        session.pathCoordinates.push_back(destinationTile);
    session.walkProgressByCoordinate[destinationTile] = 1.0;
    player.footstepVisitedCoordinates.insert(destinationTile);

    HexTile tile = tileRef(destinationTile);
    tile.discoveredByPlayerIDs.insert(playerID);
    tile.walkProgress = 1.0;

    // Mines armed by the walker or by an ally stay in place; any other mine goes off and is
    // removed.
    if (tile.trap && tile.trap->armedByPlayerID != playerID && !isAllied(playerID, tile.trap->armedByPlayerID)) {
        // Copied before the reset, because the damage and the owner are still needed for the event
        // and the message.
        const TileTrapState trap = *tile.trap;
        tile.trap.reset();
        // The reserve never goes below 0; the message still names the mine's full damage.
        player.hxBalance = std::max<std::int64_t>(0, player.hxBalance - trap.damageHX);
        transient_.lastTriggeredMineEvent =
            TriggeredMineEvent{destinationTile, trap.armedByPlayerID, playerID, trap.damageHX};
        emitShardEvent(destinationTile.shardID(), destinationTile,
                       "💣 " + player.displayName + " stepped on a concealed Mine at " +
                           destinationTile.description() + " (-" + std::to_string(trap.damageHX) + " Reserve HX)!");
    }

    // The mine's damage comes before the arrival bonus. With a reserve of 2, a mine of 5 and a
    // bonus of 1, the reserve drops to 0 and ends at 1; in the other order it would end at 0.
    completeStrideArrival(player, tile);
    // One store saves the removed mine, the walk progress and a possible claim together.
    tiles_.store(std::move(tile));

    // The reveal follows the arrival, which has to judge the discovery by what the player knew
    // before this step.
    revealVisionRadius(destinationTile, playerID);
    // Subscribed only now: the messages of a step into a new shard were counted as filtered out.
    world_.subscribedShards.insert(destinationTile.shardID());
    evaluateQuests(playerID);
}

// The switch takes effect from the next arrival. The tile the walker is standing on is not claimed
// by turning it on.
void GameWorldEngine::toggleStrideAutoClaim(const std::string& playerID, bool enabled) {
    PlayerState& player = walkingPlayer(findPlayer(playerID));
    player.activeStride->autoClaimUnderfoot = enabled;
    const HexCoordinate at = player.activeStride->currentTile;
    emitShardEvent(at.shardID(), at,
                   enabled ? "⚡️ Stride Auto-Claim turned ON: Wild hexes underfoot will be automatically claimed (0 HX)!"
                           : "👣 Stride Auto-Claim turned OFF: Scouting mode enabled.");
}

void GameWorldEngine::endStride(const std::string& playerID) {
    PlayerState& player = walkingPlayer(findPlayer(playerID));
    // A copy, because the stride is reset below while its totals are still needed for the closing
    // message.
    StrideSession session = *player.activeStride;

    // The trailhead bonus needs real movement: at least one discovery or a path of two tiles.
    // Starting and ending a walk on the spot pays nothing.
    const bool moved = session.newlyDiscoveredTilesCount >= 1 || session.pathCoordinates.size() >= 2;
    std::string bonusText;
    if (session.hasTrailheadBonus && moved) {
        // Playstyle mastery is stored once for the world rather than per player, so the perk is
        // limited to the local player. It raises the bonus from 1 to 2.
        const bool explorerPerk = playerID == localPlayerID && world_.playstyleMastery &&
                                  world_.playstyleMastery->playstyle == Playstyle::explorer &&
                                  world_.playstyleMastery->tier >= 1;
        const std::int64_t bonus = explorerPerk ? 2 : 1;
        player.hxBalance += bonus;
        session.hxEarnedDuringStride += bonus;
        bonusText = " (+" + std::to_string(bonus) + " HX Trailhead completion bonus awarded!)";
    }
    // Cleared before the quests are evaluated, so they see the walk as finished. The footstep set
    // belongs to the player and not to the session, so unclaimed tiles can still become footholds
    // later.
    player.activeStride.reset();

    evaluateQuests(playerID);
    const HexCoordinate at = session.currentTile;
    emitShardEvent(at.shardID(), at,
                   "🏁 Completed Stride! Discovered " + std::to_string(session.newlyDiscoveredTilesCount) +
                       " new tiles, earned +" + std::to_string(session.hxEarnedDuringStride) + " HX, claimed " +
                       std::to_string(session.tilesClaimedDuringStride) + " tiles." + bonusText);
}

} // namespace tessavo
