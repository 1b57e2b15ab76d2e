#pragma once

#include "Foundation/Json.h"
#include "Models/HexCoordinate.h"
#include "Models/ResourceType.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace tessavo {

// One diplomacy command of a player towards another faction. Player commands travel as GameAction; this value
// is kept as public interface with its keyed form. The case types live in their own namespace because
// GameAction has cases of the same names with other payloads.
namespace diplomatic_action {

struct DeclareWar {
    std::string targetFactionId;
    bool operator==(const DeclareWar&) const = default;
};
struct ProposePact {
    std::string targetFactionId;
    bool operator==(const ProposePact&) const = default;
};
struct BreakPact {
    std::string targetFactionId;
    bool operator==(const BreakPact&) const = default;
};
struct OpenTradeRoute {
    std::string targetFactionId;
    HexCoordinate sourceCoordinate;
    HexCoordinate destinationCoordinate;
    bool operator==(const OpenTradeRoute&) const = default;
};
struct CloseTradeRoute {
    std::string tradeRouteId;
    bool operator==(const CloseTradeRoute&) const = default;
};
struct ResourceSwap {
    std::string targetFactionId;
    ResourceType offered = ResourceType::wood;
    std::int64_t offeredCount = 0;
    ResourceType requested = ResourceType::wood;
    std::int64_t requestedCount = 0;
    bool operator==(const ResourceSwap&) const = default;
};
struct SendHX {
    std::string targetFactionId;
    std::int64_t amount = 0;
    bool operator==(const SendHX&) const = default;
};
struct FormCoalition {
    std::string targetFactionId;
    bool operator==(const FormCoalition&) const = default;
};
struct ReinforceAlly {
    HexCoordinate targetCoordinate;
    std::int64_t hxSent = 0;
    std::optional<HexCoordinate> sourceCoordinate;
    bool operator==(const ReinforceAlly&) const = default;
};
struct LendAlliedTroops {
    HexCoordinate sourceCoordinate;
    HexCoordinate targetCoordinate;
    std::int64_t hxSent = 0;
    bool operator==(const LendAlliedTroops&) const = default;
};
struct RecallAlliedTroops {
    std::string loanID;
    bool operator==(const RecallAlliedTroops&) const = default;
};
struct ProposeTileTrade {
    std::string targetFactionId;
    HexCoordinate offeredCoordinate;
    std::optional<HexCoordinate> requestedCoordinate;
    bool operator==(const ProposeTileTrade&) const = default;
};

} // namespace diplomatic_action

using DiplomaticAction =
    std::variant<diplomatic_action::DeclareWar, diplomatic_action::ProposePact, diplomatic_action::BreakPact,
                 diplomatic_action::OpenTradeRoute, diplomatic_action::CloseTradeRoute,
                 diplomatic_action::ResourceSwap, diplomatic_action::SendHX, diplomatic_action::FormCoalition,
                 diplomatic_action::ReinforceAlly, diplomatic_action::LendAlliedTroops,
                 diplomatic_action::RecallAlliedTroops, diplomatic_action::ProposeTileTrade>;

// The case name of the keyed form ("declareWar" ... "proposeTileTrade").
std::string_view caseName(const DiplomaticAction& action);

namespace diplomatic_action {

// {"caseName": {payload}}; reading needs exactly one key that names a case. Declared here so that
// argument-dependent lookup finds them for the variant, whose associated namespace is this one.
void to_json(Json& j, const DiplomaticAction& action);
void from_json(const ParsedJson& j, DiplomaticAction& action);

} // namespace diplomatic_action

} // namespace tessavo
