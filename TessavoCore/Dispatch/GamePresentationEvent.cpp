/*
 * Derives a text id for a presentation event from its case name and selected fields, and converts
 * events to and from JSON. The id describes content, not occurrence: two events that agree on the
 * selected fields share one id. The small helpers above id() fix how numbers, flags, coordinates
 * and enum values are spelled, so changing one changes the ids of the cases that use it.
 */
#include "Dispatch/GamePresentationEvent.h"

namespace tessavo {
namespace {

using Ev = GamePresentationEvent;

std::string num(std::int64_t value) { return std::to_string(value); }
std::string coord(const HexCoordinate& c) { return c.id(); }
// A missing coordinate is spelled "none", so the other fields keep their places in the id.
std::string coord(const std::optional<HexCoordinate>& c) { return c ? c->id() : "none"; }
std::string flag(bool value) { return value ? "true" : "false"; }
template <typename E>
std::string raw(E value) {
    return std::string(rawValue(value));
}

// Commas go only between entries, and an empty list gives empty text. Order matters: the same
// hexes listed differently give another result.
std::string coordList(const std::vector<HexCoordinate>& coords) {
    std::string out;
    for (std::size_t i = 0; i < coords.size(); ++i) {
        if (i > 0) out += ',';
        out += coords[i].id();
    }
    return out;
}

} // namespace

std::string GamePresentationEvent::id() const {
    // The visitor has a separate handler for each case and no catch-all, so a case added to the
    // variant must get a handler here before this compiles.
    const std::string body = std::visit(
        Overloaded{
            [](const Ev::TileReinforced& e) {
                return coord(e.coord) + ":" + e.playerID + ":" + num(e.oldHX) + ":" + num(e.newHX) + ":" +
                       num(e.deltaHX);
            },
            [](const Ev::WildTileClaimed& e) {
                // The source is optional here and goes through the overload that can print "none".
                // The resources gained do not enter the id.
                return coord(e.source) + "->" + coord(e.target) + ":" + e.playerID + ":" + num(e.transferredHX);
            },
            [](const Ev::FriendlyHXTransferred& e) {
                return coord(e.source) + "->" + coord(e.target) + ":" + e.playerID + ":" + num(e.movedHX) + ":" +
                       num(e.newTargetHX);
            },
            [](const Ev::TacticalAttackResolved& e) {
                // Only the tiles, the attacker, the outcome and the resulting HX count; two
                // attacks that differ just in scores or summary get the same id.
                return coord(e.resolution.sourceTile) + "->" + coord(e.resolution.targetTile) + ":" +
                       e.resolution.attackerID + ":" + flag(e.resolution.attackerWon) + ":" + num(e.newTargetHX);
            },
            [](const Ev::StructureBuilt& e) {
                return coord(e.coord) + ":" + e.playerID + ":" + raw(e.improvement) + ":" + num(e.tier);
            },
            [](const Ev::StructureUpgraded& e) {
                return coord(e.coord) + ":" + e.playerID + ":" + raw(e.improvement) + ":" + num(e.newTier);
            },
            [](const Ev::StructureDemolished& e) {
                return coord(e.coord) + ":" + e.playerID + ":" + raw(e.previousImprovement);
            },
            [](const Ev::HxSent& e) { return e.senderID + "->" + e.recipientID + ":" + num(e.amount); },
            [](const Ev::SettlerFounded& e) { return coord(e.coord) + ":" + e.playerID; },
            [](const Ev::StrideStepRecorded& e) {
                return coord(e.coord) + ":" + e.playerID + ":" + flag(e.autoClaimed) + ":" + num(e.hxEarned);
            },
            [](const Ev::YieldStreamed& e) { return coord(e.coord) + ":" + e.playerID + ":" + num(e.hxDelta); },
            [](const Ev::SiphonDrained& e) {
                return coord(e.source) + "->" + coord(e.target) + ":" + num(e.amount);
            },
            [](const Ev::SiegeAttritionTicked& e) { return coordList(e.coords) + ":" + num(e.damagePerTile); },
            [](const Ev::DiplomacyChanged& e) { return e.factionA + "<>" + e.factionB + ":" + raw(e.status); },
            [](const Ev::QuestCompleted& e) { return e.questID + ":" + num(e.rewardHX); },
            [](const Ev::HivePulseTriggered& e) {
                // The number of affected hexes is used instead of the list, which keeps the id
                // short but lets pulses over different hexes match when the counts agree.
                return coord(e.center) + ":" + e.playerID + ":" + raw(e.variant) + ":" +
                       num(static_cast<std::int64_t>(e.affectedCoords.size()));
            },
            [](const Ev::RangedAttackFired& e) {
                // The ray and the affected hexes are left out, so they do not tell two shots
                // apart.
                return raw(e.kind) + ":" + coord(e.source) + "->" + coord(e.target) + ":" + e.playerID + ":" +
                       num(e.damageDealt);
            },
            [](const Ev::MineTriggered& e) {
                return coord(e.coord) + ":" + e.armedByPlayerID + "->" + e.victimPlayerID + ":" + num(e.damageHX);
            },
            [](const Ev::AlliedTroopsLoaned& e) {
                return e.lenderID + "->" + e.borrowerID + ":" + coord(e.source) + "->" + coord(e.target) + ":" +
                       num(e.hxSent);
            },
            [](const Ev::AlliedTroopsRecalled& e) {
                return e.loanID + ":" + e.lenderID + ":" + coord(e.target) + ":" + num(e.hxReturned);
            },
            [](const Ev::TileTradeUpdated& e) {
                // Including the status gives one offer a new id when its status changes.
                return e.offerID + ":" + coord(e.offeredCoordinate) + ":" + raw(e.status);
            },
            [](const Ev::TradeRouteCycleExecuted& e) { return e.routeID + ":" + e.ownerID + "<>" + e.partnerID; },
        },
        value);
    // The case name keeps apart cases whose bodies read alike. A quest "q1" with a reward of 5 has
    // the body "q1:5", placed after the case name and a colon.
    return std::string(caseName()) + ":" + body;
}

void to_json(Json& j, const GamePresentationEvent& event) { j = keyed::encodeCases(event.value); }

void from_json(const ParsedJson& j, GamePresentationEvent& event) {
    // Only the variant is stored in JSON; the id is not, as it can be derived again from the
    // decoded value.
    event.value = keyed::decodeCases<GamePresentationEvent::Value>(j);
}

} // namespace tessavo
