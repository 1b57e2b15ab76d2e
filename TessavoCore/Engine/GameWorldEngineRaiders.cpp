/*
 * A raider horde counts as alive for as long as it owns a tile, and this code carries that rule
 * through the turn step, captures and lookups. The turn step removes hordes without land and then
 * hands over to the balanced spawn. A capture pays the captor and, once the last tile is gone,
 * removes the horde and logs the clearing. That log is kept newest first in
 * transient_.recentRaiderEvents, where the spawn looks for recent clearings before it founds
 * another camp.
 */
#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "Models/RaiderTuning.h"

namespace tessavo {

// A stored faction record outranks the ID: an ID in raider form whose record has another archetype
// is no raider. The ID decides only when there is no record.
bool GameWorldEngine::isRaiderFaction(const std::string& factionID) const {
    if (const auto it = world_.aiFactions.find(factionID); it != world_.aiFactions.end())
        return it->second.archetype == AIArchetype::raiderHorde;
    return RaiderTuning::isRaiderFactionID(factionID);
}

// Returns copies, so a caller may add or remove factions while it holds the list. A landless horde
// is left out even before the turn step removes its record.
std::vector<AIFaction> GameWorldEngine::activeRaiderFactions() const {
    // world_.aiFactions is ordered by identity already.
    std::vector<AIFaction> living;
    for (const auto& [id, faction] : world_.aiFactions)
        if (faction.archetype == AIArchetype::raiderHorde && ownedTileCount(id) > 0) living.push_back(faction);
    return living;
}

std::vector<AIFaction> GameWorldEngine::processRaidersTick(Date now) {
    // Returning before the lists are cleared matters on a multiplayer client, whose camps and
    // patrols were filled by the reconciliation with the server.
    if (!world_.hasPlacedHomeBase || isAuthoritativeMultiplayerClient_) return {};
    // Camps and patrols are the server's picture; a world that runs its own raiders has none.
    transient_.raiderCamps.clear();
    transient_.raiderPatrols.clear();

    // Gathered first, because removing a faction inside the loop could erase the map entry being
    // visited.
    std::vector<std::string> dead;
    for (const auto& [id, faction] : world_.aiFactions)
        if (faction.archetype == AIArchetype::raiderHorde && ownedTileCount(id) == 0) dead.push_back(id);
    for (const auto& id : dead) removeFactionState(id);

    return spawnBalancedRaiderFactionsIfNeeded(now);
}

void GameWorldEngine::recordRaiderIncursion(RaiderIncursionKind kind, const HexCoordinate& coordinate,
                                            const std::optional<std::string>& affectedPlayerID, std::int64_t hxDelta,
                                            Date at) {
    // Newest goes in front: the spawn takes the first campCleared event it finds in a shard as the
    // latest one.
    transient_.recentRaiderEvents.insert(transient_.recentRaiderEvents.begin(),
                               RaiderIncursionEvent(makeUUID(), kind, coordinate, affectedPlayerID, hxDelta, at));
    const auto limit = static_cast<std::size_t>(RaiderTuning::maxRecentEvents);
    // Cuts the oldest events off the back. A clearing that drops out here no longer delays a
    // spawn.
    if (transient_.recentRaiderEvents.size() > limit) transient_.recentRaiderEvents.resize(limit);
}

// Must run after the tile has changed hands, since the tiles left decide the outcome. The result
// tells whether the previous owner was a raider.
bool GameWorldEngine::handleRaiderTileCaptured(const std::string& previousOwnerID, const HexCoordinate& at,
                                               const std::string& byPlayerID, Date now) {
    if (!isRaiderFaction(previousOwnerID)) return false;

    // Read before the faction is removed, as the closing message still needs the name.
    std::string raiderName = "Wild Raiders";
    if (const auto it = world_.aiFactions.find(previousOwnerID); it != world_.aiFactions.end())
        raiderName = it->second.name;
    else if (const PlayerState* raider = findPlayer(previousOwnerID))
        raiderName = raider->displayName;

    // With three tiles, the first two captures leave 2 and 1 and pay the patrol bounty without an
    // event; the third leaves 0 and clears the camp.
    if (ownedTileCount(previousOwnerID) > 0) {
        grantResources(RaiderTuning::patrolClearBountyResources(), byPlayerID);
        return true;
    }

    removeFactionState(previousOwnerID);
    grantResources(RaiderTuning::campClearBountyResources(), byPlayerID);
    grantBonusHX(RaiderTuning::campClearBountyHX, byPlayerID);
    // Starts the spawn pause for the shard of this last tile, which need not be the horde's home
    // shard.
    recordRaiderIncursion(RaiderIncursionKind::campCleared, at, byPlayerID, RaiderTuning::campClearBountyHX, now);

    const std::string bounty = std::to_string(RaiderTuning::campClearBountyHX);
    emitShardEvent(at.shardID(), at,
                   "🏆 " + playerDisplayName(byPlayerID) + " defeated " + raiderName + "! (+2 Wood, +2 Stone, +" +
                       bounty + " HX)",
                   "raiderCampCleared",
                   std::map<std::string, std::string>{{"kind", "campCleared"},
                                                      {"q", std::to_string(at.q)},
                                                      {"r", std::to_string(at.r)},
                                                      {"hxDelta", bounty},
                                                      {"affectedPlayerID", byPlayerID}});
    return true;
}

void GameWorldEngine::recordRaiderAttackEvent(const std::string& raiderName, const HexCoordinate& coordinate,
                                              const std::string& victimID, std::int64_t hxDelta, bool wasCaptured,
                                              Date now) {
    // The event kind is borderRaid either way, so only this text tells a capture from a raid. The
    // delta is printed with the sign it came with.
    const std::string message = wasCaptured ? "🏴☠️ " + raiderName + " captured a border tile!"
                                            : "🔥 " + raiderName + " raided a border tile (" +
                                                  std::to_string(hxDelta) + " HX)!";
    recordRaiderIncursion(RaiderIncursionKind::borderRaid, coordinate, victimID, hxDelta, now);
    emitShardEvent(coordinate.shardID(), coordinate, message, "raiderBorderRaid",
                   std::map<std::string, std::string>{{"kind", "borderRaid"},
                                                      {"q", std::to_string(coordinate.q)},
                                                      {"r", std::to_string(coordinate.r)},
                                                      {"hxDelta", std::to_string(hxDelta)},
                                                      {"affectedPlayerID", victimID}});
}

// ---- Lookups -------------------------------------------------------------------------------------------------

bool GameWorldEngine::hasRaiderPresence(const HexCoordinate& at) const {
    const HexTile* stored = tiles_.find(at);
    if (!stored) return false;
    const std::string* owner = ownerOf(*stored);
    return owner && isRaiderFaction(*owner);
}

// Finds nothing once a world running its own raiders has ticked, as its list is then empty;
// hasRaiderPresence goes by tile ownership instead.
std::optional<RaiderCamp> GameWorldEngine::raiderCamp(const HexCoordinate& at) const {
    for (const RaiderCamp& camp : transient_.raiderCamps)
        if (camp.isActive && camp.coordinate == at) return camp;
    return std::nullopt;
}

std::optional<RaiderPatrol> GameWorldEngine::raiderPatrol(const HexCoordinate& at) const {
    for (const RaiderPatrol& patrol : transient_.raiderPatrols)
        if (patrol.coordinate == at) return patrol;
    return std::nullopt;
}

// A neighbour that is not stored counts as foreign, so land at the edge of the known map is
// border. A tile whose neighbours all share its owner is not.
bool GameWorldEngine::isOuterBorderTile(const HexCoordinate& coordinate, const std::string& ownerID) const {
    const HexTile* stored = tiles_.find(coordinate);
    if (!stored || !isOwnedBy(*stored, ownerID)) return false;
    for (const auto& neighbour : coordinate.neighbors()) {
        const HexTile* next = tiles_.find(neighbour);
        if (!next || !isOwnedBy(*next, ownerID)) return true;
    }
    return false;
}

} // namespace tessavo
