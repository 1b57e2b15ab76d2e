#pragma once

// Rows of the backend tables "diplomatic_relations", "trade_routes", "allied_troop_loans" and
// "tile_trade_offers". Read leniently, written with snake_case keys; the application converts them to and
// from its own records.

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Models/DiplomaticRelation.h"
#include "Models/HexShardID.h"
#include "Models/ResourceBundle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tessavo {

struct SupabaseDiplomaticRelationRow {
    std::string relationId;
    std::string shardId = "shard:0:0";
    std::string factionA;  // the lesser id when built here; as sent when read
    std::string factionB;
    std::string status = "neutral";
    std::optional<Date> updatedAt;

    SupabaseDiplomaticRelationRow() = default;
    // Stores the two factions in ascending order, whichever order they come in.
    SupabaseDiplomaticRelationRow(std::string relationId, std::string shardId, std::string factionA,
                                  std::string factionB, std::string status, std::optional<Date> updatedAt);

    const std::string& id() const { return relationId; }

    // "shard:<q>:<r>:<lesser>" "<>" "<greater>": the same for either order of the two factions.
    static std::string makeRelationID(const std::string& a, const std::string& b, const HexShardID& shardID);
    // factionB for factionA, otherwise factionA.
    const std::string& otherFaction(const std::string& id) const;
    // The status as a relation; any text that is not exactly a raw value reads as neutral.
    DiplomaticRelation relationStatus() const;

    bool operator==(const SupabaseDiplomaticRelationRow&) const = default;
};

struct SupabaseTradeRouteRow {
    std::string id;
    std::string shardId = "shard:0:0";
    std::string ownerId;
    std::string partnerId;
    std::int64_t originQ = 0;
    std::int64_t originR = 0;
    std::int64_t destQ = 0;
    std::int64_t destR = 0;
    std::int64_t turnsActive = 0;
    std::int64_t yieldBonus = 1;
    std::int64_t intervalTurns = 1;  // at least 1
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    std::string status = "active";
    std::int64_t lastExecutedTurn = 0;
    std::int64_t cyclesCompleted = 0;

    SupabaseTradeRouteRow() = default;
    // Raises an interval below 1 to 1.
    SupabaseTradeRouteRow(std::string id, std::string shardId, std::string ownerId, std::string partnerId,
                          std::int64_t originQ, std::int64_t originR, std::int64_t destQ, std::int64_t destR,
                          std::int64_t turnsActive, std::int64_t yieldBonus, std::int64_t intervalTurns,
                          ResourceBundle offeredResources, ResourceBundle requestedResources, std::string status,
                          std::int64_t lastExecutedTurn, std::int64_t cyclesCompleted);

    bool operator==(const SupabaseTradeRouteRow&) const = default;
};

// Every column required.
struct SupabaseAlliedTroopLoanRow {
    std::string id;
    std::string shardId;
    std::string lenderId;
    std::string borrowerId;
    std::int64_t sourceQ = 0;
    std::int64_t sourceR = 0;
    std::int64_t targetQ = 0;
    std::int64_t targetR = 0;
    std::int64_t loanedHx = 0;
    std::int64_t createdTurn = 0;

    bool operator==(const SupabaseAlliedTroopLoanRow&) const = default;
};

struct SupabaseTileTradeOfferRow {
    std::string id;
    std::string shardId = "shard:0:0";
    std::string proposerId;
    std::string recipientId;
    std::int64_t offeredQ = 0;
    std::int64_t offeredR = 0;
    std::optional<std::int64_t> requestedQ;
    std::optional<std::int64_t> requestedR;
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    std::string status = "pending";
    std::optional<Date> createdAt;

    bool operator==(const SupabaseTileTradeOfferRow&) const = default;
};

void to_json(Json& j, const SupabaseDiplomaticRelationRow& row);
void from_json(const ParsedJson& j, SupabaseDiplomaticRelationRow& row);
void to_json(Json& j, const SupabaseTradeRouteRow& row);
void from_json(const ParsedJson& j, SupabaseTradeRouteRow& row);
void to_json(Json& j, const SupabaseAlliedTroopLoanRow& row);
void from_json(const ParsedJson& j, SupabaseAlliedTroopLoanRow& row);
void to_json(Json& j, const SupabaseTileTradeOfferRow& row);
void from_json(const ParsedJson& j, SupabaseTileTradeOfferRow& row);

} // namespace tessavo
