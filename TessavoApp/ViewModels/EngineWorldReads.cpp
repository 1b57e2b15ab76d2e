/*
 * Answers the views' world reads by handing each call to one GameWorldEngine and returning what
 * the engine returns. Nothing is cached or computed here, so two calls in a row can differ if the
 * engine changed in between. Results declared as values are the caller's own, while those declared
 * as references or pointers lead into data held elsewhere and must not be kept past the engine.
 * The one check made here runs at compile time, on the local player's ID.
 */
#include "ViewModels/EngineWorldReads.h"

#include <string_view>

#include "Engine/GameWorldEngine.h"

namespace tessavo {

// The interface and the engine each define the local player's ID; string_view compares the
// characters, not the addresses. If one text is edited without the other, the build stops here
// instead of lookups by that ID silently missing.
static_assert(std::string_view(WorldReads::localPlayerID) == GameWorldEngine::localPlayerID);

HexTile EngineWorldReads::tile(const HexCoordinate& at) { return engine_.tile(at); }
const TileStore::Map& EngineWorldReads::tiles() const { return engine_.tiles(); }
std::uint64_t EngineWorldReads::unreportedTileWrites() const { return engine_.unreportedTileWrites(); }
std::vector<HexTile> EngineWorldReads::ownedTiles(const std::string& playerID) const {
    return engine_.ownedTiles(playerID);
}
std::size_t EngineWorldReads::ownedTileCount(const std::string& playerID) const {
    return engine_.ownedTileCount(playerID);
}
const std::map<std::string, PlayerState>& EngineWorldReads::players() const { return engine_.players(); }
// The engine's pointer is handed on untested, so a caller has to check it for null before reading
// through it.
const PlayerState* EngineWorldReads::player(const std::string& playerID) const { return engine_.player(playerID); }
std::string EngineWorldReads::playerDisplayName(const std::string& playerID) const {
    return engine_.playerDisplayName(playerID);
}
std::int64_t EngineWorldReads::maxReserveHXCapacity(const std::string& playerID) const {
    return engine_.maxReserveHXCapacity(playerID);
}
bool EngineWorldReads::isRaiderFaction(const std::string& playerID) const { return engine_.isRaiderFaction(playerID); }
std::int64_t EngineWorldReads::currentTurn() const { return engine_.currentTurn(); }
const std::vector<RegionShardEvent>& EngineWorldReads::shardEventLog() const { return engine_.shardEventLog(); }
const std::vector<TradeRoute>& EngineWorldReads::tradeRoutes() const { return engine_.tradeRoutes(); }
bool EngineWorldReads::isAllied(const std::string& a, const std::string& b) const { return engine_.isAllied(a, b); }
DiplomaticRelation EngineWorldReads::diplomaticRelation(const std::string& factionID) const {
    return engine_.diplomaticRelation(factionID);
}
const std::map<std::string, DiplomaticRelation>& EngineWorldReads::diplomaticRelations() const {
    return engine_.diplomaticRelations();
}
const std::map<std::string, DiplomaticRelation>& EngineWorldReads::pairwiseDiplomaticRelations() const {
    return engine_.pairwiseDiplomaticRelations();
}
const std::set<std::string>& EngineWorldReads::encounteredFactionIDs() const {
    return engine_.encounteredFactionIDs();
}
const std::vector<TileTradeOffer>& EngineWorldReads::tileTradeOffers() const { return engine_.tileTradeOffers(); }
const std::optional<PlaystyleMasteryState>& EngineWorldReads::playstyleMastery() const {
    return engine_.playstyleMastery();
}
std::optional<TileBookmark> EngineWorldReads::bookmark(const HexCoordinate& at) const { return engine_.bookmark(at); }
std::vector<TileBookmark> EngineWorldReads::sortedTileBookmarks() const { return engine_.sortedTileBookmarks(); }
// An empty playerID is passed on as empty; no player is put in its place here, so the engine
// decides what the missing ID means.
std::int64_t EngineWorldReads::maxTileHXCapacity(const HexCoordinate& at, const std::optional<std::string>& playerID) {
    return engine_.maxTileHXCapacity(at, playerID);
}
std::int64_t EngineWorldReads::effectiveDefense(const HexTile& tile) { return engine_.effectiveDefense(tile); }
// An empty committedHX goes to the engine unchanged, and an empty result comes back unchanged:
// callers must handle there being no preview.
std::optional<CombatOddsPreview> EngineWorldReads::calculateCombatOdds(const HexCoordinate& from,
                                                                       const HexCoordinate& to,
                                                                       std::optional<std::int64_t> committedHX) {
    return engine_.calculateCombatOdds(from, to, committedHX);
}

}  // namespace tessavo
