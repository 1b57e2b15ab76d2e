#pragma once

// The engine's state as two values: the persistent world (what a saved game holds) and the transient
// outcomes worked out along the way.

#include "Foundation/Date.h"
#include "Models/AIFaction.h"
#include "Models/AlliedTroopLoan.h"
#include "Models/CombatResolution.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexCoordinate.h"
#include "Models/HexShardID.h"
#include "Models/HexTile.h"
#include "Models/Onboarding/OnboardingState.h"
#include "Models/Onboarding/PlaystyleMasteryState.h"
#include "Models/Onboarding/RegionalQuest.h"
#include "Models/PlayerState.h"
#include "Models/RaiderCamp.h"
#include "Models/RaiderIncursionEvent.h"
#include "Models/RaiderPatrol.h"
#include "Models/RegionShardEvent.h"
#include "Models/ResourceBundle.h"
#include "Models/StreamingYieldManager.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileBookmark.h"
#include "Models/TileTradeOffer.h"
#include "Models/TradeRoute.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tessavo {

// The persistent world. The engine holds one: exporting copies it, restoring assigns it, a new world starts
// from a fresh one.
struct WorldState {
    using TileMap = std::unordered_map<HexCoordinate, HexTile>;

    bool hasPlacedHomeBase = false;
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
    // Always set in an engine; a saved world may lack it, and restoring one keeps the engine's.
    std::optional<OnboardingState> onboardingState;
    // The one shared member: held by reference, so the engine copies it explicitly when it exports or
    // restores. Never null in an engine.
    std::shared_ptr<StreamingYieldManager> streamingYieldManager = std::make_shared<StreamingYieldManager>();
    std::optional<PlaystyleMasteryState> playstyleMastery;
    bool hasGrantedBuilderStartingBonus = false;
    bool usedFreeFootholdInLatestStride = false;
    std::map<HexCoordinate, TileBookmark> tileBookmarks;

    // Field by field; the streaming-yield managers compare by content.
    bool operator==(const WorldState& other) const;
};

// A mine that went off under an attacker.
struct TriggeredMineEvent {
    HexCoordinate coord;
    std::string armedBy;
    std::string victim;
    std::int64_t damageHX = 0;
    bool operator==(const TriggeredMineEvent&) const = default;
};

// The latest computer faction met for the first time.
struct FirstContactRival {
    std::string factionID;
    std::string displayName;
    HexCoordinate coordinate;
    bool operator==(const FirstContactRival&) const = default;
};

// What the engine works out along the way and never saves: the latest outcomes, the raider lists the
// server sent, the factions met and the fractions of reserve HX earned. A world set up for onboarding starts
// from a fresh value; a restore leaves it alone.
struct TransientWorldState {
    std::map<std::string, double> fractionalHXReserveByPlayer;
    std::set<std::string> encounteredFactionIDs;
    std::optional<FirstContactRival> latestFirstContactRival;
    std::optional<CombatResolution> lastCombatResolution;
    std::optional<HivePulseResolution> lastHivePulseResolution;
    std::optional<RangedAttackResolution> lastRangedAttackResolution;
    std::optional<TriggeredMineEvent> lastTriggeredMineEvent;
    std::vector<RaiderCamp> raiderCamps;
    std::vector<RaiderPatrol> raiderPatrols;
    std::vector<RaiderIncursionEvent> recentRaiderEvents;

    bool operator==(const TransientWorldState&) const = default;
};

} // namespace tessavo
