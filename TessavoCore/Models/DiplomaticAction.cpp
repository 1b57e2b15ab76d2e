/*
 * Converts a diplomacy command to and from a JSON object whose single key names the case. Writing
 * takes the name from the variant's index and lets std::visit pick the matching payload overload.
 * Reading goes the other way: the name is looked up in caseNames, and its position selects the
 * branch of decodeCase. The name table, the variant and the switch therefore share one numbering
 * and must be changed together.
 */
#include "Models/DiplomaticAction.h"

#include "Foundation/Keyed.h"

#include <algorithm>
#include <array>

namespace tessavo {

using namespace diplomatic_action;

namespace {

// Case names in declaration order, which is also the order of the variant's alternatives.
constexpr std::array<std::string_view, 12> caseNames{
    "declareWar",    "proposePact",   "breakPact",       "openTradeRoute",   "closeTradeRoute",
    "resourceSwap",  "sendHX",        "formCoalition",   "reinforceAlly",    "lendAlliedTroops",
    "recallAlliedTroops", "proposeTileTrade",
};
// Checks the count only; two names in the wrong order would pass and label commands as each other.
static_assert(caseNames.size() == std::variant_size_v<DiplomaticAction>);

// One overload per alternative, so a new case without one fails to compile in the std::visit call
// of to_json. The keys must match those read in decodeCase.
Json payload(const DeclareWar& a) { return {{"targetFactionId", a.targetFactionId}}; }
Json payload(const ProposePact& a) { return {{"targetFactionId", a.targetFactionId}}; }
Json payload(const BreakPact& a) { return {{"targetFactionId", a.targetFactionId}}; }
Json payload(const OpenTradeRoute& a) {
    return {{"targetFactionId", a.targetFactionId},
            {"sourceCoordinate", a.sourceCoordinate},
            {"destinationCoordinate", a.destinationCoordinate}};
}
Json payload(const CloseTradeRoute& a) { return {{"tradeRouteId", a.tradeRouteId}}; }
Json payload(const ResourceSwap& a) {
    return {{"targetFactionId", a.targetFactionId},
            {"offered", a.offered},
            {"offeredCount", a.offeredCount},
            {"requested", a.requested},
            {"requestedCount", a.requestedCount}};
}
Json payload(const SendHX& a) { return {{"targetFactionId", a.targetFactionId}, {"amount", a.amount}}; }
Json payload(const FormCoalition& a) { return {{"targetFactionId", a.targetFactionId}}; }
Json payload(const ReinforceAlly& a) {
    Json j = {{"targetCoordinate", a.targetCoordinate}, {"hxSent", a.hxSent}};
    // Optional coordinates go through putOptional instead of the initialiser list, paired with
    // keyed::optional on the reading side.
    keyed::putOptional(j, "sourceCoordinate", a.sourceCoordinate);
    return j;
}
Json payload(const LendAlliedTroops& a) {
    return {{"sourceCoordinate", a.sourceCoordinate}, {"targetCoordinate", a.targetCoordinate}, {"hxSent", a.hxSent}};
}
Json payload(const RecallAlliedTroops& a) { return {{"loanID", a.loanID}}; }
Json payload(const ProposeTileTrade& a) {
    Json j = {{"targetFactionId", a.targetFactionId}, {"offeredCoordinate", a.offeredCoordinate}};
    keyed::putOptional(j, "requestedCoordinate", a.requestedCoordinate);
    return j;
}

// The index is a position in caseNames. Each braced list fills its struct by position and is
// evaluated left to right, so fields are read in the order written; for types with two
// coordinates, a swapped pair would still compile.
DiplomaticAction decodeCase(std::size_t index, const ParsedJson& p) {
    using keyed::optional;
    using keyed::required;
    keyed::requireObject(p);
    switch (index) {
    case 0: return DeclareWar{required<std::string>(p, "targetFactionId")};
    case 1: return ProposePact{required<std::string>(p, "targetFactionId")};
    case 2: return BreakPact{required<std::string>(p, "targetFactionId")};
    case 3:
        return OpenTradeRoute{required<std::string>(p, "targetFactionId"),
                              required<HexCoordinate>(p, "sourceCoordinate"),
                              required<HexCoordinate>(p, "destinationCoordinate")};
    case 4: return CloseTradeRoute{required<std::string>(p, "tradeRouteId")};
    case 5:
        return ResourceSwap{required<std::string>(p, "targetFactionId"), required<ResourceType>(p, "offered"),
                            required<std::int64_t>(p, "offeredCount"), required<ResourceType>(p, "requested"),
                            required<std::int64_t>(p, "requestedCount")};
    case 6: return SendHX{required<std::string>(p, "targetFactionId"), required<std::int64_t>(p, "amount")};
    case 7: return FormCoalition{required<std::string>(p, "targetFactionId")};
    case 8:
        return ReinforceAlly{required<HexCoordinate>(p, "targetCoordinate"), required<std::int64_t>(p, "hxSent"),
                             optional<HexCoordinate>(p, "sourceCoordinate")};
    case 9:
        return LendAlliedTroops{required<HexCoordinate>(p, "sourceCoordinate"),
                                required<HexCoordinate>(p, "targetCoordinate"), required<std::int64_t>(p, "hxSent")};
    case 10: return RecallAlliedTroops{required<std::string>(p, "loanID")};
    // Stands for index 11, proposeTileTrade. A thirteenth case needs its own branch, or it would
    // be decoded as a tile trade without any compiler error.
    default:
        return ProposeTileTrade{required<std::string>(p, "targetFactionId"),
                                required<HexCoordinate>(p, "offeredCoordinate"),
                                optional<HexCoordinate>(p, "requestedCoordinate")};
    }
}

} // namespace

std::string_view caseName(const DiplomaticAction& action) { return caseNames[action.index()]; }

namespace diplomatic_action {

void to_json(Json& j, const DiplomaticAction& action) {
    j = keyed::caseObject(caseName(action), std::visit([](const auto& a) { return payload(a); }, action));
}

void from_json(const ParsedJson& j, DiplomaticAction& action) {
    // The name has to be one of caseNames for the search below to give a usable index. {"sendHX":
    // {"targetFactionId": "f2", "amount": 3}} finds position 6 and becomes SendHX{"f2", 3}.
    const auto [name, payloadJson] = keyed::singleCaseKey(j, caseNames);
    const auto index = static_cast<std::size_t>(std::find(caseNames.begin(), caseNames.end(), name) - caseNames.begin());
    try {
        // The new value is built in full before the assignment, so a payload that fails to decode
        // leaves action as it was.
        action = decodeCase(index, *payloadJson);
    } catch (const DecodingError& e) {
        // Adds the case name to the error, since decodeCase sees only the payload and not the key
        // it was stored under.
        throw e.prefixed(name);
    }
}

} // namespace diplomatic_action

} // namespace tessavo
