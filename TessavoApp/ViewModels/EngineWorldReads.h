/*
 * Declares the adapter that lets code written against WorldReads read from a GameWorldEngine
 * without including the engine's header. It holds a single reference to the engine, set at
 * construction and used by every override.
 */
#pragma once

#include "ViewModels/WorldReads.h"

namespace tessavo {

// The forward declaration is enough because this header only binds a reference; files that call
// the engine include its own header.
class GameWorldEngine;

// The views' reads answered by the world engine itself; lives no longer than the engine.
class EngineWorldReads final : public WorldReads {
public:
    // Binds the reference and calls nothing on the engine. Being explicit, it keeps an engine from
    // turning into a temporary reader by accident.
    explicit EngineWorldReads(GameWorldEngine& engine) : engine_(engine) {}

    HexTile tile(const HexCoordinate& at) override;
    const TileStore::Map& tiles() const override;
    std::uint64_t unreportedTileWrites() const override;
    std::vector<HexTile> ownedTiles(const std::string& playerID) const override;
    std::size_t ownedTileCount(const std::string& playerID) const override;
    const std::map<std::string, PlayerState>& players() const override;
    const PlayerState* player(const std::string& playerID) const override;
    std::string playerDisplayName(const std::string& playerID) const override;
    bool isRaiderFaction(const std::string& playerID) const override;
    std::int64_t maxReserveHXCapacity(const std::string& playerID) const override;
    std::int64_t currentTurn() const override;
    const std::vector<RegionShardEvent>& shardEventLog() const override;
    const std::vector<TradeRoute>& tradeRoutes() const override;
    bool isAllied(const std::string& a, const std::string& b) const override;
    DiplomaticRelation diplomaticRelation(const std::string& factionID) const override;
    const std::map<std::string, DiplomaticRelation>& diplomaticRelations() const override;
    const std::map<std::string, DiplomaticRelation>& pairwiseDiplomaticRelations() const override;
    const std::set<std::string>& encounteredFactionIDs() const override;
    const std::vector<TileTradeOffer>& tileTradeOffers() const override;
    const std::optional<PlaystyleMasteryState>& playstyleMastery() const override;
    std::optional<TileBookmark> bookmark(const HexCoordinate& at) const override;
    std::vector<TileBookmark> sortedTileBookmarks() const override;
    std::int64_t maxTileHXCapacity(const HexCoordinate& at, const std::optional<std::string>& playerID) override;
    std::int64_t effectiveDefense(const HexTile& tile) override;
    std::optional<CombatOddsPreview> calculateCombatOdds(const HexCoordinate& from, const HexCoordinate& to,
                                                         std::optional<std::int64_t> committedHX) override;

private:
    // Not owned, and as a reference it can't be pointed at another engine, so a new engine needs a
    // new reader. A const method of this class may still call non-const engine operations, since
    // const does not reach through the reference.
    GameWorldEngine& engine_;
};

}  // namespace tessavo
