#pragma once

// The saved world: a value copy of everything persistent in a GameWorldEngine, and its keyed form.

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Models/AIFaction.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/PlayerState.h"
#include "Models/RegionShardEvent.h"
#include "Models/ResourceBundle.h"
#include "Models/StreamingYieldManager.h"
#include "Models/TileBookmark.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavo {

struct GameWorldSnapshot {
    using TileMap = std::unordered_map<HexCoordinate, HexTile>;

    bool hasPlacedHomeBase = false;
    double anchorLatitude = 0;
    double anchorLongitude = 0;
    TileMap tiles;
    std::map<std::string, PlayerState> players;
    std::map<std::string, ResourceBundle> playerResources;
    std::int64_t currentTurn = 1;
    Date lastTurnTimestamp;
    std::unordered_set<HexShardID> subscribedShards;
    std::vector<RegionShardEvent> shardEventLog;
    std::int64_t filteredOutOfShardEventsCount = 0;
    std::map<std::string, DiplomaticRelation> diplomaticRelations;
    std::map<std::string, DiplomaticRelation> pairwiseDiplomaticRelations;
    std::vector<TradeRoute> tradeRoutes;
    std::vector<AlliedTroopLoan> alliedTroopLoans;
    std::vector<TileTradeOffer> tileTradeOffers;
    std::map<std::string, AIFaction> aiFactions;
    std::vector<RegionalQuest> activeQuests;
    std::optional<OnboardingState> onboardingState;
    // The one shared member: held by reference, copied by export and restore.
    std::shared_ptr<StreamingYieldManager> streamingYieldManager;
    std::optional<PlaystyleMasteryState> playstyleMastery;
    bool hasGrantedBuilderStartingBonus = false;
    bool usedFreeFootholdInLatestStride = false;
    std::vector<TileBookmark> tileBookmarks;

    // An empty world with its own empty streaming-yield manager.
    GameWorldSnapshot();
    // Every argument stored as passed (the manager without copying); the turn is `currentTurnHour` when given.
    GameWorldSnapshot(bool hasPlacedHomeBase, double anchorLatitude, double anchorLongitude, TileMap tiles,
                      std::map<std::string, PlayerState> players,
                      std::map<std::string, ResourceBundle> playerResources, std::int64_t currentTurn,
                      std::optional<std::int64_t> currentTurnHour, Date lastTurnTimestamp,
                      std::unordered_set<HexShardID> subscribedShards, std::vector<RegionShardEvent> shardEventLog,
                      std::int64_t filteredOutOfShardEventsCount,
                      std::map<std::string, DiplomaticRelation> diplomaticRelations,
                      std::map<std::string, DiplomaticRelation> pairwiseDiplomaticRelations,
                      std::vector<TradeRoute> tradeRoutes, std::vector<AlliedTroopLoan> alliedTroopLoans,
                      std::vector<TileTradeOffer> tileTradeOffers, std::map<std::string, AIFaction> aiFactions,
                      std::vector<RegionalQuest> activeQuests, std::optional<OnboardingState> onboardingState,
                      std::shared_ptr<StreamingYieldManager> streamingYieldManager,
                      std::optional<PlaystyleMasteryState> playstyleMastery, bool hasGrantedBuilderStartingBonus,
                      bool usedFreeFootholdInLatestStride, std::vector<TileBookmark> tileBookmarks);

    // The turn counter under its second name (the keyed form writes both).
    std::int64_t currentTurnHour() const { return currentTurn; }
    void setCurrentTurnHour(std::int64_t turn) { currentTurn = turn; }

    // Field by field; the managers compare by content.
    bool operator==(const GameWorldSnapshot& other) const;
};

void to_json(Json& j, const GameWorldSnapshot& snapshot);
// Clamps every tile's HX to its capacity while reading and credits the excess to the owner's reserve.
void from_json(const ParsedJson& j, GameWorldSnapshot& snapshot);

} // namespace tessavo
