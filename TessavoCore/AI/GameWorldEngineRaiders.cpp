/*
 * Tells raider factions from others and settles the capture of a raider tile. An ordinary previous
 * owner is left alone and yields false. Raiders with tiles left cost the captor's side nothing
 * more than a patrol bounty payment; otherwise the faction is removed, the camp bounty paid, and
 * the incursion logged and announced. Remaining tiles are counted here, so ownership must have
 * changed before the call.
 */
#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "Models/RaiderTuning.h"

namespace tessavo {

bool GameWorldEngine::isRaiderFaction(const std::string& factionID) const {
    // A registered AI faction is judged by archetype alone; the ID test decides only for IDs
    // without an entry.
    if (const auto it = aiFactions_.find(factionID); it != aiFactions_.end())
        return it->second.archetype == AIArchetype::raiderHorde;
    return RaiderTuning::isRaiderFactionID(factionID);
}

void GameWorldEngine::recordRaiderIncursion(RaiderIncursionKind kind, const HexCoordinate& coordinate,
                                            const std::optional<std::string>& affectedPlayerID, std::int64_t hxDelta,
                                            Date at) {
    // Newest goes first, so the resize below drops the oldest entries.
    recentRaiderEvents_.insert(recentRaiderEvents_.begin(),
                               RaiderIncursionEvent(makeUUID(), kind, coordinate, affectedPlayerID, hxDelta, at));
    const auto limit = static_cast<std::size_t>(RaiderTuning::maxRecentEvents);
    if (recentRaiderEvents_.size() > limit) recentRaiderEvents_.resize(limit);
}

bool GameWorldEngine::handleRaiderTileCaptured(const std::string& previousOwnerID, const HexCoordinate& at,
                                               const std::string& byPlayerID, Date now) {
    if (!isRaiderFaction(previousOwnerID)) return false;

    // Copied before the faction's state is removed, because the announcement needs it afterwards.
    std::string raiderName = "Wild Raiders";
    if (const auto it = aiFactions_.find(previousOwnerID); it != aiFactions_.end())
        raiderName = it->second.name;
    else if (const PlayerState* raider = findPlayer(previousOwnerID))
        raiderName = raider->displayName;

    // With three tiles, losing one leaves two and pays the patrol bounty; losing the last leaves
    // zero and falls through to the camp branch.
    if (ownedTileCount(previousOwnerID) > 0) {
        grantResources(RaiderTuning::patrolClearBountyResources(), byPlayerID);
        return true;
    }

    removeFactionState(previousOwnerID);
    grantResources(RaiderTuning::campClearBountyResources(), byPlayerID);
    grantBonusHX(RaiderTuning::campClearBountyHX, byPlayerID);
    recordRaiderIncursion(RaiderIncursionKind::campCleared, at, byPlayerID, RaiderTuning::campClearBountyHX, now);

    // Only the HX figure follows the tuning constant; the wood and stone amounts in the message
    // are literal text.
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

} // namespace tessavo
