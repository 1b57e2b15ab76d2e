#pragma once

#include "Foundation/RawEnum.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceBundle.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace tessavo {

enum class TradeRouteStatus { active, pausedMissingInventory, pausedMissingAnchor, severed };

template <>
struct EnumTraits<TradeRouteStatus> {
    static constexpr std::array<std::pair<TradeRouteStatus, std::string_view>, 4> cases{{
        {TradeRouteStatus::active, "active"},
        {TradeRouteStatus::pausedMissingInventory, "pausedMissingInventory"},
        {TradeRouteStatus::pausedMissingAnchor, "pausedMissingAnchor"},
        {TradeRouteStatus::severed, "severed"},
    }};
};
TESSAVO_RAW_ENUM_JSON(TradeRouteStatus)

std::string_view displayName(TradeRouteStatus status);
// True for the two paused states only (a severed route is not paused).
bool isPaused(TradeRouteStatus status);

// A recurring exchange between two factions, anchored on a tile of each. Every active route credits reserve HX
// each turn; one that carries bundles also swaps them every `intervalTurns` turns.
struct TradeRoute {
    static constexpr std::int64_t minIntervalTurns = 1;
    static constexpr std::int64_t maxIntervalTurns = 12;

    std::string id;
    std::string ownerFactionId;
    std::string partnerFactionId;
    HexCoordinate sourceCoordinate;
    HexCoordinate destinationCoordinate;
    std::int64_t turnsActive = 0;
    std::int64_t yieldBonus = 1;
    // 1 ... 12 when set by the constructor or the decoder; a later assignment is stored as given.
    std::int64_t intervalTurns = 1;
    ResourceBundle offeredResources;
    ResourceBundle requestedResources;
    TradeRouteStatus status = TradeRouteStatus::active;
    std::int64_t lastExecutedTurn = 0;
    std::int64_t cyclesCompleted = 0;

    TradeRoute() = default;
    TradeRoute(std::string id, std::string ownerFactionId, std::string partnerFactionId,
               HexCoordinate sourceCoordinate, HexCoordinate destinationCoordinate, std::int64_t turnsActive,
               std::int64_t yieldBonus, std::int64_t intervalTurns, ResourceBundle offeredResources,
               ResourceBundle requestedResources, TradeRouteStatus status, std::int64_t lastExecutedTurn,
               std::int64_t cyclesCompleted);

    static std::int64_t clampedInterval(std::int64_t turns);

    bool isResourceExchangeRoute() const;
    // "+1 HX/turn", or "Every 3t: 🪵2 ↔ 0" for a route that swaps resources.
    std::string scheduleSummaryText() const;

    bool operator==(const TradeRoute&) const = default;
};

void to_json(Json& j, const TradeRoute& route);
// Lenient: missing or null keys take the defaults of a route the engine opened for the local player.
void from_json(const ParsedJson& j, TradeRoute& route);

} // namespace tessavo
