/*
 * Translates a GameAction into two outward forms, the JSON body of a procedure call and the text
 * map of an event, and reads the procedure's JSON answer back into typed values or flat text. Both
 * outward functions first write or later add the keys common to all actions and visit action.value
 * for the keys of the particular case. The reading side checks the kind of each member before it
 * converts it, so a member of the wrong kind reads as absent instead of throwing. The functions
 * share no state: each call fills a container of its own and returns it.
 */
#include "Backend/ActionPayloadMapping.h"

#include "Foundation/Numbers.h"
#include "Foundation/RawEnum.h"
#include "Foundation/Variant.h"
#include "Models/DiplomaticRelation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessavo {

namespace {

using A = GameAction;

// Assignment creates the key or replaces its value, so when two calls use the same key names the
// later coordinate stays.
void putPair(Json& j, const char* qKey, const char* rKey, const HexCoordinate& c) {
    j[qKey] = c.q;
    j[rKey] = c.r;
}

// Without a coordinate neither key is written, so a reader finds both halves of the pair or none.
void putOptionalPair(Json& j, const char* qKey, const char* rKey, const std::optional<HexCoordinate>& c) {
    if (c) putPair(j, qKey, rKey, *c);
}

// All three keys are written even for a zero amount, so a reader need not tell a missing resource
// from an empty one.
Json bundleObject(const ResourceBundle& bundle) {
    Json j = Json::object();
    j["Wood"] = bundle[ResourceType::wood];
    j["Stone"] = bundle[ResourceType::stone];
    j["Water"] = bundle[ResourceType::water];
    return j;
}

// The acting player goes in as factionA and the other side as factionB, with the other side
// repeated under targetFactionID. The status comes from the caller because the kind of action
// decides it: DeclareWar passes hostile, BreakPact passes neutral.
void putStanding(Json& j, const std::string& playerID, const std::string& targetFactionID, DiplomaticRelation status) {
    j["factionA"] = playerID;
    j["factionB"] = targetFactionID;
    j["targetFactionID"] = targetFactionID;
    j["status"] = std::string(rawValue(status));
}

// Each handler writes into p through the reference it captured. There is no catch-all handler, so
// a new alternative in the variant does not compile until its keys are chosen here. Cases with an
// empty handler still give an empty object and not null, since p starts as Json::object().
Json casePayload(const GameAction& action, const std::optional<double>& combatRoll) {
    Json p = Json::object();
    std::visit(Overloaded{
                   [&](const A::ReinforceTile& a) {
                       putPair(p, "q", "r", a.tile);
                       p["hxSpent"] = a.hxSpent;
                   },
                   [&](const A::ClaimWildTile& a) {
                       // The source is optional for this claim while the target is required, so
                       // only the source keys may be missing.
                       putOptionalPair(p, "sourceQ", "sourceR", a.source);
                       putPair(p, "targetQ", "targetR", a.target);
                   },
                   [&](const A::TransferFriendlyHX& a) {
                       putPair(p, "sourceQ", "sourceR", a.source);
                       putPair(p, "targetQ", "targetR", a.target);
                       // The plain pair repeats the target, not the source. A transfer from (1, 2)
                       // to (3, 4) gives sourceQ 1, sourceR 2, targetQ 3, targetR 4, q 3 and r 4.
                       putPair(p, "q", "r", a.target);
                   },
                   [&](const A::UpgradeTileAttack& a) {
                       putPair(p, "q", "r", a.tile);
                       p["hxSpent"] = a.hxSpent;
                   },
                   [&](const A::UpgradeTileDefense& a) {
                       putPair(p, "q", "r", a.tile);
                       p["hxSpent"] = a.hxSpent;
                   },
                   [&](const A::LaunchTacticalAttack& a) {
                       putPair(p, "sourceQ", "sourceR", a.source);
                       putPair(p, "targetQ", "targetR", a.target);
                       p["committedHX"] = a.committedHX;
                       // This is the one case that reads combatRoll; a roll passed with any other
                       // action is ignored. Without a roll the key is left out and no null is
                       // written.
                       if (combatRoll) p["combatRoll"] = *combatRoll;
                   },
                   [&](const A::BuildImprovement& a) {
                       putPair(p, "q", "r", a.tile);
                       p["improvement"] = std::string(rawValue(a.improvement));
                       // A new improvement is sent as tier 1; eventPayload states the same tier as
                       // the text "1" under "tier".
                       p["structureTier"] = 1;
                   },
                   [&](const A::UpgradeStructure& a) { putPair(p, "q", "r", a.tile); },
                   [&](const A::DemolishStructure& a) { putPair(p, "q", "r", a.tile); },
                   [&](const A::FoundSettlerHub& a) {
                       // One tile goes out under both pairs of names, so that readers of either
                       // pair find it.
                       putPair(p, "q", "r", a.target);
                       putPair(p, "targetQ", "targetR", a.target);
                   },
                   [&](const A::ComebackRespawn& a) {
                       putPair(p, "q", "r", a.target);
                       putPair(p, "targetQ", "targetR", a.target);
                   },
                   [&](const A::StartStride& a) {
                       // The plain pair means the tile where the stride starts here, but the tile
                       // it reaches in StepStride.
                       putPair(p, "q", "r", a.originTile);
                       putPair(p, "originQ", "originR", a.originTile);
                   },
                   [&](const A::StepStride& a) {
                       putPair(p, "q", "r", a.destinationTile);
                       putPair(p, "destinationQ", "destinationR", a.destinationTile);
                   },
                   [&](const A::RecordWalkProgress& a) {
                       putPair(p, "q", "r", a.coordinate);
                       p["progress"] = a.progress;
                   },
                   [&](const A::EstablishFootstepFoothold& a) {
                       putPair(p, "q", "r", a.target);
                       putPair(p, "targetQ", "targetR", a.target);
                   },
                   [&](const A::ToggleStrideAutoClaim& a) { p["enabled"] = a.enabled; },
                   [&](const A::ClaimUnderfootTile&) {},
                   [&](const A::EndStride&) {},
                   [&](const A::RelocateHomeBase& a) {
                       putPair(p, "q", "r", a.newCoordinate);
                       p["isPrivacySafe"] = a.isPrivacySafe;
                   },
                   [&](const A::DeclareWar& a) {
                       // The standing is fixed by the kind of action. The handlers for pacts,
                       // coalitions and trade routes differ from this one in the status they pass,
                       // and eventPayload uses the same statuses.
                       putStanding(p, a.playerID, a.targetFactionID, DiplomaticRelation::hostile);
                   },
                   [&](const A::ProposePact& a) {
                       putStanding(p, a.playerID, a.targetFactionID, DiplomaticRelation::pact);
                   },
                   [&](const A::BreakPact& a) {
                       putStanding(p, a.playerID, a.targetFactionID, DiplomaticRelation::neutral);
                   },
                   [&](const A::OpenTradeRoute& a) {
                       putStanding(p, a.playerID, a.targetFactionID, DiplomaticRelation::tradePartner);
                       // The server refuses a route that would never run.
                       p["intervalTurns"] = std::max<std::int64_t>(a.intervalTurns, 1);
                       // Both bundles are written in full, while the two coordinates below appear
                       // only when the action has them.
                       p["offeredResources"] = bundleObject(a.offeredResources);
                       p["requestedResources"] = bundleObject(a.requestedResources);
                       putOptionalPair(p, "sourceQ", "sourceR", a.sourceCoordinate);
                       putOptionalPair(p, "destinationQ", "destinationR", a.destinationCoordinate);
                   },
                   [&](const A::CloseTradeRoute& a) { p["routeId"] = a.routeID; },
                   [&](const A::SwapResources& a) {
                       p["targetFactionID"] = a.targetFactionID;
                       p["offered"] = std::string(rawValue(a.offered));
                       p["offeredCount"] = a.offeredCount;
                       p["requested"] = std::string(rawValue(a.requested));
                       p["requestedCount"] = a.requestedCount;
                   },
                   [&](const A::SendHX& a) {
                       p["recipientID"] = a.recipientID;
                       // The recipient is repeated under the key that the diplomatic cases use for
                       // the other side.
                       p["targetFactionID"] = a.recipientID;
                       p["amount"] = a.amount;
                   },
                   [&](const A::FormCoalition& a) {
                       putStanding(p, a.playerID, a.targetFactionID, DiplomaticRelation::coalitionAlly);
                   },
                   [&](const A::ReinforceAlly& a) {
                       putPair(p, "q", "r", a.target);
                       putPair(p, "targetQ", "targetR", a.target);
                       p["hxSent"] = a.hxSent;
                       putOptionalPair(p, "sourceQ", "sourceR", a.source);
                   },
                   [&](const A::LendAlliedTroops& a) {
                       putPair(p, "sourceQ", "sourceR", a.source);
                       putPair(p, "targetQ", "targetR", a.target);
                       putPair(p, "q", "r", a.target);
                       p["hxSent"] = a.hxSent;
                   },
                   [&](const A::RecallAlliedTroops& a) {
                       // Both spellings: older procedures read "loanID".
                       p["loanId"] = a.loanID;
                       p["loanID"] = a.loanID;
                   },
                   [&](const A::ProposeTileTrade& a) {
                       p["targetFactionID"] = a.targetFactionID;
                       // The other side is named twice, as the target of the action and as the
                       // recipient of the offer.
                       p["recipientID"] = a.targetFactionID;
                       putPair(p, "offeredQ", "offeredR", a.offeredTile);
                       // The plain pair names the offered tile. The requested tile could not fill
                       // it in every case, because it is optional.
                       putPair(p, "q", "r", a.offeredTile);
                       putOptionalPair(p, "requestedQ", "requestedR", a.requestedTile);
                       p["offeredResources"] = bundleObject(a.offeredResources);
                       p["requestedResources"] = bundleObject(a.requestedResources);
                   },
                   [&](const A::RespondTileTrade& a) {
                       p["offerId"] = a.offerID;
                       // The identifier is written under two spellings with the same value; a
                       // change to one must be made to the other.
                       p["offerID"] = a.offerID;
                       p["accept"] = a.accept;
                   },
                   [&](const A::TriggerHivePulse& a) {
                       putPair(p, "q", "r", a.center);
                       putPair(p, "targetQ", "targetR", a.center);
                       p["variant"] = std::string(rawValue(a.variant));
                   },
                   [&](const A::LaunchRangedAttack& a) {
                       putPair(p, "sourceQ", "sourceR", a.source);
                       putPair(p, "targetQ", "targetR", a.target);
                       // As in the transfer case, q and r name the tile that is hit and not the
                       // one fired from.
                       putPair(p, "q", "r", a.target);
                       p["kind"] = std::string(rawValue(a.kind));
                       p["committedHX"] = a.committedHX;
                   },
                   [&](const A::ActivateSiphon& a) {
                       // Here the plain pair is the source, the only coordinate this case writes.
                       putPair(p, "q", "r", a.source);
                       putPair(p, "sourceQ", "sourceR", a.source);
                       if (a.direction) p["direction"] = *a.direction;
                   },
                   [&](const A::ProcessTurn&) {},
                   [&](const A::ProcessHourlyTurn&) {},
               },
               action.value);
    return p;
}

// Arguments must be exactly std::int64_t or bool. A plain int converts equally well to both
// overloads, so such a call is ambiguous and does not compile.
std::string text(std::int64_t value) { return std::to_string(value); }
// Words are written because std::to_string would turn a Boolean into "1" or "0".
std::string text(bool value) { return value ? "true" : "false"; }

// The text counterpart of putPair: the coordinate (-2, 7) is stored as "-2" and "7".
void putTextPair(std::map<std::string, std::string>& m, const char* qKey, const char* rKey, const HexCoordinate& c) {
    m[qKey] = text(c.q);
    m[rKey] = text(c.r);
}

// Unlike putStanding, this writes no targetFactionID key, so readers of an event find the other
// side under factionB.
void putTextStanding(std::map<std::string, std::string>& m, const std::string& playerID,
                     const std::string& targetFactionID, DiplomaticRelation status) {
    m["factionA"] = playerID;
    m["factionB"] = targetFactionID;
    m["status"] = std::string(rawValue(status));
}

// Integers count as numbers too, so 1 reads as 1.0, but the text "0.5" gives nothing. Callers
// treat a missing member and one of another kind alike.
std::optional<double> numberMember(const ParsedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// Null, numbers and Booleans give nothing; no value is turned into text here, which is the work of
// stringifyJSONDictionary.
std::optional<std::string> stringMember(const ParsedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

} // namespace

// A float gives nothing even when it is whole, so 3.0 reads as absent while 3 reads as 3. The
// range test at the end applies to both the signed and the unsigned branch.
std::optional<std::int64_t> integerMember(const ParsedJson& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return std::nullopt;
    std::optional<std::int64_t> value;
    // Unsigned values must be tested first, because is_number_integer is true for them as well and
    // the signed read would wrap a value above the signed maximum.
    if (it->is_number_unsigned()) {
        const auto unsignedValue = it->get<std::uint64_t>();
        // The comparison is made in unsigned arithmetic before the cast. 9223372036854775808 is
        // one above the signed maximum, so value stays empty and the member reads as absent.
        if (unsignedValue <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            value = static_cast<std::int64_t>(unsignedValue);
    } else if (it->is_number_integer()) {
        value = it->get<std::int64_t>();
    }
    // Beyond the integer limit of keyed forms reads as absent, like any value of the wrong kind.
    if (value && !keyed::isWithin(*value, keyed::kIntegerLimit)) return std::nullopt;
    return value;
}

// The keys of the case are written first and the shared ones after them, so a shared key would
// replace a case key of the same name. Absent optionals leave their keys out and are not sent as
// null.
Json actionToRPCPayload(const GameAction& action, std::optional<std::int64_t> sequence,
                        std::optional<UUID> envelopeID, std::optional<HexShardID> shardID,
                        std::optional<double> combatRoll) {
    Json payload = casePayload(action, combatRoll);
    // The action's own shard only when none is given.
    payload["shardId"] = (shardID ? *shardID : action.shardID(HexShardID{0, 0})).description();
    if (sequence) {
        // The same number is sent under two names, and both appear or both are missing.
        payload["seqId"] = *sequence;
        payload["sequence"] = *sequence;
    }
    if (envelopeID) payload["envelopeId"] = envelopeID->uuidString();

    Json body = Json::object();
    body["p_action_type"] = action.actionTypeName();
    body["p_player_id"] = action.actorPlayerID();
    // The payload is moved, so every key must be in it before this line.
    body["p_payload"] = std::move(payload);
    return body;
}

// The general keys go in first and the case handlers then add to them or overwrite them, so the
// value a handler writes is the one that stays. The resolution matters for LaunchTacticalAttack
// alone.
std::map<std::string, std::string> eventPayload(const GameAction& action,
                                                const std::optional<CombatResolution>& resolution) {
    std::map<std::string, std::string> m;
    m["playerID"] = action.actorPlayerID();
    // The action itself says whether it has a target or a source; when it has none, the pair is
    // left out.
    if (const auto target = action.targetCoordinate()) putTextPair(m, "q", "r", *target);
    if (const auto source = action.sourceCoordinate()) putTextPair(m, "sourceQ", "sourceR", *source);

    // The last handler is generic and takes the cases with nothing to add, which keep just the
    // general keys. The typed handlers are preferred where they match. A new alternative therefore
    // compiles without a handler here, unlike in casePayload.
    std::visit(Overloaded{
                   [&](const A::ReinforceTile& a) { m["deltaHX"] = text(a.hxSpent); },
                   [&](const A::TransferFriendlyHX& a) {
                       putTextPair(m, "sourceQ", "sourceR", a.source);
                       putTextPair(m, "targetQ", "targetR", a.target);
                   },
                   [&](const A::LaunchTacticalAttack&) {
                       // This return leaves the handler only. The map with the player and the
                       // coordinates is still returned, just without an outcome.
                       if (!resolution) return;
                       m["attackerWon"] = text(resolution->attackerWon);
                       m["attackScore"] = text(resolution->attackScore);
                       m["defenseScore"] = text(resolution->defenseScore);
                       // The committed amount is taken from the resolution, so that all figures of
                       // the outcome come from one place.
                       m["committedHX"] = text(resolution->committedHX);
                       m["winProbability"] = formatReal(resolution->winProbability);
                       // A missing roll or defender leaves its key out, so a reader can tell it
                       // from a zero or an empty name.
                       if (resolution->combatRoll) m["combatRoll"] = formatReal(*resolution->combatRoll);
                       if (resolution->defenderID) m["defenderID"] = *resolution->defenderID;
                   },
                   [&](const A::BuildImprovement& a) {
                       m["improvement"] = std::string(rawValue(a.improvement));
                       m["tier"] = "1";
                   },
                   [&](const A::UpgradeStructure&) { m["newTier"] = "2"; },
                   [&](const A::DemolishStructure&) { m["demolished"] = "true"; },
                   [&](const A::DeclareWar& a) {
                       putTextStanding(m, a.playerID, a.targetFactionID, DiplomaticRelation::hostile);
                   },
                   [&](const A::ProposePact& a) {
                       putTextStanding(m, a.playerID, a.targetFactionID, DiplomaticRelation::pact);
                   },
                   [&](const A::BreakPact& a) {
                       putTextStanding(m, a.playerID, a.targetFactionID, DiplomaticRelation::neutral);
                   },
                   [&](const A::FormCoalition& a) {
                       putTextStanding(m, a.playerID, a.targetFactionID, DiplomaticRelation::coalitionAlly);
                   },
                   [&](const A::OpenTradeRoute& a) {
                       putTextStanding(m, a.playerID, a.targetFactionID, DiplomaticRelation::tradePartner);
                       m["intervalTurns"] = text(a.intervalTurns);
                   },
                   [&](const A::SendHX& a) {
                       m["recipientID"] = a.recipientID;
                       m["amount"] = text(a.amount);
                   },
                   [&](const A::LendAlliedTroops& a) {
                       // The acting player is the lender, both when troops are lent and when they
                       // are recalled.
                       m["lenderID"] = a.playerID;
                       putTextPair(m, "sourceQ", "sourceR", a.source);
                       putTextPair(m, "targetQ", "targetR", a.target);
                       m["hxSent"] = text(a.hxSent);
                   },
                   [&](const A::RecallAlliedTroops& a) {
                       m["lenderID"] = a.playerID;
                       m["loanID"] = a.loanID;
                   },
                   [&](const A::ProposeTileTrade& a) {
                       m["proposerID"] = a.playerID;
                       m["recipientID"] = a.targetFactionID;
                       // The offered tile is named targetQ and targetR in the event, where the
                       // procedure payload calls it offeredQ and offeredR.
                       putTextPair(m, "targetQ", "targetR", a.offeredTile);
                       if (a.requestedTile) putTextPair(m, "requestedQ", "requestedR", *a.requestedTile);
                       // A proposal is announced as "pending"; the event of RespondTileTrade
                       // carries "accepted" or "declined" in the same key.
                       m["status"] = "pending";
                   },
                   [&](const A::RespondTileTrade& a) {
                       m["offerID"] = a.offerID;
                       m["status"] = a.accept ? "accepted" : "declined";
                   },
                   [&](const A::TriggerHivePulse& a) {
                       m["variant"] = std::string(rawValue(a.variant));
                       putTextPair(m, "targetQ", "targetR", a.center);
                   },
                   [&](const A::LaunchRangedAttack& a) {
                       m["kind"] = std::string(rawValue(a.kind));
                       putTextPair(m, "sourceQ", "sourceR", a.source);
                       putTextPair(m, "targetQ", "targetR", a.target);
                       m["committedHX"] = text(a.committedHX);
                   },
                   [&](const A::ActivateSiphon& a) {
                       putTextPair(m, "sourceQ", "sourceR", a.source);
                       if (a.direction) m["direction"] = *a.direction;
                   },
                   [&](const auto&) {},
               },
               action.value);
    return m;
}

// Only a Boolean attacker_won is required of the answer; the other members have defaults or stay
// empty. The attacker, both tiles and the committed amount come from the action and not from the
// answer, and the resources are passed as zero.
std::optional<CombatResolution> parseCombatResolution(const ParsedJson& answer, const GameAction& action) {
    if (!answer.is_object() || answer.empty()) return std::nullopt;
    const auto won = answer.find("attacker_won");
    if (won == answer.end() || !won->is_boolean()) return std::nullopt;
    // The pointer is null when the action is of another kind, so it must be tested before its
    // fields are used below.
    const auto* attack = action.as<A::LaunchTacticalAttack>();
    if (!attack) return std::nullopt;

    // A score that is missing or not an integer counts as 0 and does not discard the outcome.
    const std::int64_t attackScore = integerMember(answer, "attack_score").value_or(0);
    const std::int64_t defenseScore = integerMember(answer, "defense_score").value_or(0);
    return CombatResolution::make(attack->playerID, stringMember(answer, "defender_id"), attack->source, attack->target,
                                  attack->committedHX, attackScore, defenseScore, won->get<bool>(),
                                  numberMember(answer, "win_probability"), numberMember(answer, "combat_roll"),
                                  ResourceBundle::zero(), stringMember(answer, "summary").value_or("Combat completed"));
}

// For example {"a": 7, "b": true, "c": 2.0, "d": null} becomes a "7", b "true" and c "2", with no
// entry for d. No answer, or one that is not an object, gives an empty map.
std::map<std::string, std::string> stringifyJSONDictionary(const std::optional<ParsedJson>& answer) {
    std::map<std::string, std::string> flat;
    if (!answer || !answer->is_object()) return flat;
    for (auto it = answer->begin(); it != answer->end(); ++it) {
        const ParsedJson& value = it.value();
        if (value.is_string()) {
            flat[it.key()] = value.get<std::string>();
        } else if (value.is_boolean()) {
            flat[it.key()] = text(value.get<bool>());
        } else if (value.is_number_unsigned()) {
            // Read at full unsigned width, so 18446744073709551615 keeps its digits. This branch
            // must stand before the signed one, which would also accept the value.
            flat[it.key()] = std::to_string(value.get<std::uint64_t>());
        } else if (value.is_number_integer()) {
            flat[it.key()] = std::to_string(value.get<std::int64_t>());
        } else if (value.is_number_float()) {
            const double number = value.get<double>();
            // A whole number reads as an integer, as the server meant it.
            const bool whole = std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.0e15;
            // 42.0 becomes "42", while 0.5 and 1e16 go to formatReal. The finite test is needed
            // because truncating infinity gives infinity again, and the bound keeps the cast
            // inside the range of std::int64_t and below 2^53, up to which a double holds every
            // integer exactly.
            flat[it.key()] = whole ? std::to_string(static_cast<std::int64_t>(number)) : formatReal(number);
        }
    }
    return flat;
}

} // namespace tessavo
