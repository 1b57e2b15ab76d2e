/*
 * Turns a shard event's name and its text payload into one typed presentation event, or into
 * nothing when the name is ignored or unknown or data its row cannot do without is missing.
 * translateRemoteEvent settles the name, the event coordinate and the player first, then walks a
 * chain of name tests in which a matching row returns at once. Rows above the shared coordinate
 * check cope without a coordinate, and rows below it rely on one. The parse functions report
 * unusable text as absent rather than failing, so each row chooses its own default where it uses
 * the value.
 */
#include "Dispatch/GameActionDispatcher.h"

#include "Foundation/Keyed.h"
#include "Foundation/Numbers.h"
#include "Foundation/Text.h"
#include "Models/DiplomaticRelation.h"
#include "Models/RegionalImprovement.h"
#include "Models/TacticalWeapons.h"
#include "Models/TileTradeOffer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <set>
#include <string_view>

namespace tessavo {
namespace {

using Payload = std::map<std::string, std::string>;
using Ev = GamePresentationEvent;

// Payload numbers come from other clients: arithmetic on them saturates instead of overflowing
// (saturatingAdd, saturatingSub), and a coordinate off the grid reads as absent.

// An optional sign followed by ASCII digits that fit a signed 64-bit integer; nothing else.
std::optional<std::int64_t> strictInteger(std::string_view text) {
    // This test must come first, because front() on an empty view is undefined.
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    const bool negative = digits.front() == '-';
    if (digits.front() == '+' || digits.front() == '-') digits.remove_prefix(1);
    // A lone sign leaves no digits, and all_of accepts an empty range, so emptiness needs its own
    // test.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    // Parse with the sign so that the lowest value fits.
    std::string signedText = negative ? "-" : "";
    // A plus sign is not carried over, since from_chars rejects one: "+7" is parsed as "7".
    signedText.append(digits);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    // A value beyond 64 bits is reported as absent, not clamped to the nearest limit.
    if (ec != std::errc{} || end != signedText.data() + signedText.size()) return std::nullopt;
    return value;
}

// The whole text as a decimal floating-point number (no leading white space, nothing left over).
std::optional<double> wholeTextDouble(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::string_view body = text;
    // from_chars takes a minus but no plus, so one plus is stripped here. The second sign test
    // stops "+-5" from then being read as -5.
    if (body.front() == '+') {
        body.remove_prefix(1);
        if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    }
    double value = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    // Comparing end with the end of the text is what rejects "3.5abc", which from_chars would
    // otherwise accept as 3.5.
    if (ec != std::errc{} || end != body.data() + body.size()) return std::nullopt;
    return value;
}

// A hex no place on the Earth maps to cannot be one another client played on.
bool isOnGrid(std::int64_t q, std::int64_t r) {
    return keyed::isWithin(q, keyed::kGridCoordinateLimit) && keyed::isWithin(r, keyed::kGridCoordinateLimit);
}

// The pointer refers into the payload and holds only while that entry exists. Null means the key
// is absent, which differs from a key with empty text.
const std::string* valueAt(const Payload& payload, const std::string& key) {
    const auto it = payload.find(key);
    return it == payload.end() ? nullptr : &it->second;
}

// The value of the first listed key that is present, whether or not it converts.
std::optional<std::string> firstPresent(const Payload& payload, std::initializer_list<const char*> keys) {
    // Presence alone decides. With keys amount and hxSent, a payload of amount "abc" and hxSent
    // "5" yields "abc", so a caller that then parses it gets nothing rather than 5.
    for (const char* key : keys)
        if (const auto* value = valueAt(payload, key)) return *value;
    return std::nullopt;
}

// The fallback applies only when none of the keys exist; a key that is present with empty text
// returns that empty text.
std::string textOr(const Payload& payload, std::initializer_list<const char*> keys, std::string fallback) {
    auto value = firstPresent(payload, keys);
    return value ? std::move(*value) : std::move(fallback);
}

// Win probability and combat roll: a key whose text does not convert is passed over.
std::optional<double> firstDecimal(const Payload& payload, std::initializer_list<const char*> keys) {
    // Unlike firstPresent, this keeps looking after a bad value: winProbability "high" with
    // win_probability "0.6" gives 0.6.
    for (const char* key : keys)
        if (const auto* value = valueAt(payload, key))
            if (auto number = wholeTextDouble(*value)) return number;
    return std::nullopt;
}

// Only a score gap of one or less leaves the outcome open: 5 against 6 gives 0.25, 5 against 5
// gives 0.5 and 6 against 5 gives 0.75. Saturation keeps extreme scores on their own side of the
// steps, where a wrapped difference would change sign.
double winProbabilityFor(std::int64_t attackScore, std::int64_t defenseScore) {
    const std::int64_t d = saturatingSub(attackScore, defenseScore);
    if (d < -1) return 0.0;
    if (d == -1) return 0.25;
    if (d == 0) return 0.5;
    if (d == 1) return 0.75;
    return 1.0;
}

// A missing key and an unrecognised name both end as market, so the upgrade and demolish rows do
// not drop an event over its improvement. The buildImprovement row is stricter and does not use
// this.
RegionalImprovement structureOrMarket(const Payload& payload) {
    const auto* text = valueAt(payload, "improvement");
    return fromLegacyRawValue(text ? std::string_view(*text) : std::string_view("Market"))
        .value_or(RegionalImprovement::market);
}

// Absent and unrecognised text give the same empty result, leaving the default to the caller.
template <typename E>
std::optional<E> rawCase(const Payload& payload, const char* key) {
    const auto* text = valueAt(payload, key);
    return text ? fromRawValue<E>(*text) : std::nullopt;
}

// Names that never animate, even though they are valid event types.
const std::set<std::string, std::less<>>& ignoredNames() {
    // "gameAction" is matched here when an event of that name carries neither actionType nor
    // action, because the wrapper name then stays in place.
    static const std::set<std::string, std::less<>> names{"shardSyncTick", "gameAction", "resetTerritory",
                                                          "toggleStrideAutoClaim", "swapResources"};
    return names;
}

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

// Tries an exact integer before a decimal, because a double cannot hold each integer above 2^53.
// The decimal route then accepts forms such as "12.9", which becomes 12, "-3.7", which becomes -3,
// and "1e3", which becomes 1000.
std::optional<std::int64_t> GameActionDispatcher::parseInt(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string trimmed = text::trimWhitespaceAndNewlines(*text);
    if (auto value = strictInteger(trimmed)) return value;
    const auto number = wholeTextDouble(trimmed);
    // Infinite, not-a-number and out-of-range values read as absent.
    if (!number || !std::isfinite(*number)) return std::nullopt;
    const double truncated = std::trunc(*number);
    // The limits are -2^63 and 2^63. The lower one is a valid integer and is allowed, while the
    // upper one is one past the largest and is excluded. The largest integer has no exact double,
    // so it cannot serve as the bound, and casting a value outside this range would be undefined.
    if (truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(truncated);
}

// Has three outcomes, so a caller can tell an explicit false from a missing or unknown word. " YES
// " gives true and "maybe" gives nothing; the attack row depends on that to fall back to the event
// name.
std::optional<bool> GameActionDispatcher::parseBool(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    const std::string value = text::lowercased(text::trimWhitespaceAndNewlines(*text));
    if (value == "true" || value == "1" || value == "yes") return true;
    if (value == "false" || value == "0" || value == "no") return false;
    return std::nullopt;
}

std::optional<HexCoordinate> GameActionDispatcher::parseCoordinate(const std::string& qKey, const std::string& rKey,
                                                                   const Payload& payload) {
    // Both halves must come from the named pair: if one is missing or unreadable the whole
    // coordinate is absent. Going through parseInt means that "3.0" is accepted as 3.
    const auto q = parseInt(firstPresent(payload, {qKey.c_str()}));
    const auto r = parseInt(firstPresent(payload, {rKey.c_str()}));
    if (!q || !r || !isOnGrid(*q, *r)) return std::nullopt;
    return HexCoordinate{*q, *r};
}

// Reads pairs such as "[1:2, (3:4); 5]", which yields (1,2) and (3,4). A bad piece is skipped
// without losing the others, and order and duplicates are kept. The numbers must be plain integers
// here, so "1.0:2" is skipped although parseCoordinate would take "1.0".
std::vector<HexCoordinate> GameActionDispatcher::parseCoordinateList(const std::optional<std::string>& text) {
    std::vector<HexCoordinate> out;
    if (!text || text->empty()) return out;
    // The returned parts are views into the text passed in, so that text must outlive them. After
    // a trailing separator start equals the size; the loop then runs once more, finds nothing to
    // add and stops.
    auto splitDroppingEmpty = [](std::string_view whole, std::string_view separators) {
        std::vector<std::string_view> parts;
        std::size_t start = 0;
        while (start <= whole.size()) {
            const std::size_t end = whole.find_first_of(separators, start);
            const std::size_t stop = end == std::string_view::npos ? whole.size() : end;
            if (stop > start) parts.push_back(whole.substr(start, stop - start));
            if (end == std::string_view::npos) break;
            start = end + 1;
        }
        return parts;
    };
    for (std::string_view piece : splitDroppingEmpty(*text, ",;")) {
        constexpr std::string_view brackets = " []()";
        const auto first = piece.find_first_not_of(brackets);
        // A piece of only brackets and spaces is dropped before substr, which would throw on npos.
        // Past this point find_last_not_of is sure to find a character.
        if (first == std::string_view::npos) continue;
        piece = piece.substr(first, piece.find_last_not_of(brackets) - first + 1);
        const auto parts = splitDroppingEmpty(piece, ":");
        // Empty parts are already gone, so "1::2" still counts as a pair, while "1" and "1:2:3" do
        // not.
        if (parts.size() != 2) continue;
        const auto q = strictInteger(text::trimWhitespaceAndNewlines(parts[0]));
        const auto r = strictInteger(text::trimWhitespaceAndNewlines(parts[1]));
        if (q && r && isOnGrid(*q, *r)) out.push_back(HexCoordinate{*q, *r});
    }
    return out;
}

std::string GameActionDispatcher::resolvePlayerID(const Payload& payload) {
    return textOr(payload, {"playerID", "playerId", "player_id"}, "remote");
}

// Accepts two layouts: one key for each resource, or a single list such as "wood:3,stone:2". The
// list is consulted only when the separate keys left the bundle empty, so the two are not added
// together.
ResourceBundle GameActionDispatcher::parseResourceBundle(const Payload& payload) {
    ResourceBundle bundle;
    for (const ResourceType type : {ResourceType::wood, ResourceType::water, ResourceType::stone}) {
        const std::string raw(rawValue(type));
        // The lowercased temporary lives until the end of this full expression, which covers the
        // lookup. Storing its c_str() in a variable first would leave a dangling pointer.
        const auto amount = parseInt(firstPresent(payload, {raw.c_str(), text::lowercased(raw).c_str()}));
        if (amount && *amount >= 1) bundle.set(type, *amount);
    }
    if (!bundle.isEmpty()) return bundle;

    const auto list = firstPresent(payload, {"resources", "harvested"});
    if (!list) return bundle;
    std::string_view whole = *list;
    std::size_t start = 0;
    while (start <= whole.size()) {
        const std::size_t comma = whole.find(',', start);
        const std::string_view piece =
            whole.substr(start, (comma == std::string_view::npos ? whole.size() : comma) - start);
        // The position moves on before the checks below, since each of their continue statements
        // would otherwise repeat the same piece for ever. After the last piece it is set past the
        // end to finish the loop.
        start = comma == std::string_view::npos ? whole.size() + 1 : comma + 1;
        std::vector<std::string_view> parts;
        std::size_t from = 0;
        while (from <= piece.size()) {
            const std::size_t colon = piece.find(':', from);
            const std::size_t stop = colon == std::string_view::npos ? piece.size() : colon;
            if (stop > from) parts.push_back(piece.substr(from, stop - from));
            if (colon == std::string_view::npos) break;
            from = colon + 1;
        }
        if (parts.size() != 2) continue;
        const auto amount = strictInteger(text::trimWhitespaceAndNewlines(parts[1]));
        // An amount below 1 is skipped, so a list entry cannot reduce what earlier entries added.
        if (!amount || *amount < 1) continue;
        const std::string name = text::lowercased(text::trimWhitespaceAndNewlines(parts[0]));
        std::optional<ResourceType> type;
        if (name == "wood") type = ResourceType::wood;
        else if (name == "stone") type = ResourceType::stone;
        else if (name == "water") type = ResourceType::water;
        // Repeated names add up: "wood:3,wood:1" gives 4 wood. Names other than the three above
        // are passed over.
        if (type) bundle.set(*type, saturatingAdd(bundle[*type], *amount));
    }
    return bundle;
}

std::optional<GamePresentationEvent> GameActionDispatcher::translateRemoteEvent(const RegionShardEvent& event) {
    if (!event.eventType || event.eventType->empty()) return std::nullopt;
    // Gives the reference below a lasting object to bind to when the event has no payload, so
    // later lookups need no separate null case.
    static const Payload emptyPayload;
    const Payload& payload = event.payload ? *event.payload : emptyPayload;

    std::string name = *event.eventType;
    // A gameAction event is a wrapper whose real name sits in the payload. Unwrapping comes before
    // the ignore test so that an ignored name is also dropped when it arrives wrapped.
    if (name == "gameAction") name = textOr(payload, {"actionType", "action"}, name);
    if (ignoredNames().contains(name)) return std::nullopt;

    auto intOf = [&](std::initializer_list<const char*> keys) { return parseInt(firstPresent(payload, keys)); };
    auto coordinateOf = [&](const char* q, const char* r) { return parseCoordinate(q, r, payload); };

    std::optional<HexCoordinate> eventCoordinate = event.affectedCoordinate;
    // An off-grid coordinate is cleared rather than ending the translation, which lets the payload
    // pairs below have their turn. The first usable pair wins, from target through to origin.
    if (eventCoordinate && !isOnGrid(eventCoordinate->q, eventCoordinate->r)) eventCoordinate.reset();
    if (!eventCoordinate) eventCoordinate = coordinateOf("targetQ", "targetR");
    if (!eventCoordinate) eventCoordinate = coordinateOf("q", "r");
    if (!eventCoordinate) eventCoordinate = coordinateOf("destinationQ", "destinationR");
    if (!eventCoordinate) eventCoordinate = coordinateOf("originQ", "originR");
    // The source is kept apart and does not stand in for the event coordinate; each row decides
    // what a missing source means.
    const std::optional<HexCoordinate> sourceCoordinate = coordinateOf("sourceQ", "sourceR");
    const std::string player = resolvePlayerID(payload);

    // Rows that do not need the event coordinate, or that fall back when it is missing.
    if (name == "sendHX") {
        const auto recipient = firstPresent(payload, {"recipientID", "targetFactionID"});
        const auto amount = intOf({"amount", "hxSent"});
        // There is no sensible default for who receives or how much, so the event is dropped, as
        // it is for an amount of zero or less.
        if (!recipient || !amount || *amount < 1) return std::nullopt;
        return Ev::HxSent{player, *recipient, *amount};
    }
    if (isOneOf(name, {"yieldStreamed", "processTurn", "turnAdvance", "processHourlyTurn"})) {
        // The player is looked up again because `player` already holds the "remote" default, while
        // this row falls back to "server". A missing coordinate becomes hex (0,0) instead of
        // dropping the event.
        return Ev::YieldStreamed{eventCoordinate.value_or(HexCoordinate{0, 0}),
                                 textOr(payload, {"playerID"}, "server"),
                                 intOf({"hxDelta", "income", "hx"}).value_or(0), parseResourceBundle(payload)};
    }
    if (name == "siphonDrained") {
        const auto source = sourceCoordinate ? sourceCoordinate : eventCoordinate;
        // The target is read again because the event coordinate prefers affectedCoordinate over
        // targetQ and targetR, and here the explicit target must win. If only one coordinate is
        // known, it serves as both ends.
        auto target = coordinateOf("targetQ", "targetR");
        if (!target) target = eventCoordinate;
        if (!source || !target) return std::nullopt;
        return Ev::SiphonDrained{*source, *target, intOf({"amount", "drainedHX"}).value_or(1)};
    }
    if (name == "siegeAttritionTicked") {
        auto coords = parseCoordinateList(firstPresent(payload, {"coords"}));
        // Falling back to the single event coordinate means that an emitted tick has at least one
        // tile.
        if (coords.empty()) {
            if (!eventCoordinate) return std::nullopt;
            coords.push_back(*eventCoordinate);
        }
        return Ev::SiegeAttritionTicked{std::move(coords), intOf({"damagePerTile", "damage"}).value_or(1)};
    }
    if (isOneOf(name, {"declareWar", "proposePact", "breakPact", "openTradeRoute", "closeTradeRoute",
                       "formCoalition", "updateDiplomacy", "diplomacyUpdate"})) {
        // The name sets the starting status; breakPact, closeTradeRoute and the two update names
        // stay neutral. A recognised "status" value then overrides it, while an unrecognised one
        // leaves it alone, so declareWar with an unknown status remains hostile.
        DiplomaticRelation status = DiplomaticRelation::neutral;
        if (name == "declareWar") status = DiplomaticRelation::hostile;
        else if (name == "proposePact") status = DiplomaticRelation::pact;
        else if (name == "openTradeRoute") status = DiplomaticRelation::tradePartner;
        else if (name == "formCoalition") status = DiplomaticRelation::coalitionAlly;
        if (auto named = rawCase<DiplomaticRelation>(payload, "status")) status = *named;
        return Ev::DiplomacyChanged{textOr(payload, {"factionA"}, player),
                                    textOr(payload, {"factionB", "targetFactionID", "targetFactionId"}, "unknown"),
                                    status};
    }
    if (name == "questCompleted") {
        return Ev::QuestCompleted{textOr(payload, {"questID", "questId"}, ""),
                                  textOr(payload, {"title"}, event.message), intOf({"rewardHX"}).value_or(0)};
    }

    // Every other row needs the event coordinate.
    if (!eventCoordinate) return std::nullopt;
    // From here on a row may use coord without testing it.
    const HexCoordinate coord = *eventCoordinate;

    if (name == "reinforceTile" || name == "reinforceAlly") {
        const bool ally = name == "reinforceAlly";
        // The three amounts are filled in from one another, so delta comes first, then new, then
        // old. With only a delta of 5, new is 5 and old is 0; with new 12 and delta 5, old is 7.
        // Old is floored at 0, so new 3 with delta 5 gives 0 and not -2.
        const std::int64_t deltaHX =
            (ally ? intOf({"hxSent", "deltaHX"}) : intOf({"deltaHX", "hxSpent", "hx_spent"})).value_or(1);
        const std::int64_t newHX =
            (ally ? intOf({"newHX"}) : intOf({"newHX", "hx"})).value_or(std::max<std::int64_t>(1, deltaHX));
        const std::int64_t oldHX =
            intOf({"oldHX"}).value_or(std::max<std::int64_t>(0, saturatingSub(newHX, deltaHX)));
        return Ev::TileReinforced{coord, ally ? textOr(payload, {"targetOwnerID"}, player) : player, oldHX, newHX,
                                  deltaHX};
    }
    if (isOneOf(name, {"upgradeTileAttack", "upgradeTileDefense", "activateSiphon"})) {
        const std::int64_t hx = intOf({"hx"}).value_or(1);
        // Old and new are the same value with a delta of 0, so the event reports the tile without
        // a change in its HX.
        return Ev::TileReinforced{coord, player, hx, hx, 0};
    }
    if (name == "claimWildTile" || name == "establishFootstepFoothold") {
        // The source is passed on as an optional, so a claim without one is still reported.
        return Ev::WildTileClaimed{sourceCoordinate, coord, player, intOf({"transferredHX", "hx"}).value_or(1),
                                   parseResourceBundle(payload)};
    }
    if (name == "transferFriendlyHX") {
        if (!sourceCoordinate) return std::nullopt;
        const std::int64_t moved = intOf({"movedHX", "transferredHX", "deltaHX"}).value_or(1);
        // Without a reported total the target is taken to hold what was moved, but at least 1.
        return Ev::FriendlyHXTransferred{
            *sourceCoordinate, coord, player, moved,
            intOf({"newTargetHX", "targetHX", "hx"}).value_or(std::max<std::int64_t>(1, moved))};
    }
    if (isOneOf(name, {"launchTacticalAttack", "tacticalAttackVictory", "tacticalAttackDefeat"})) {
        CombatResolution r;
        r.attackerID = textOr(payload, {"attackerID", "attacker"}, player);
        r.defenderID = firstPresent(payload, {"defenderID", "defender_id"});
        r.sourceTile = sourceCoordinate.value_or(coord);
        r.targetTile = coord;
        // These defaults build on each other and must stay in this order. With only committedHX 4,
        // the attack score becomes 4 against a defense of 1, and the gap of 3 gives a win
        // probability of 1.0.
        r.committedHX = intOf({"committedHX"}).value_or(1);
        r.attackScore = intOf({"attackScore", "attack_score"}).value_or(r.committedHX);
        r.defenseScore = intOf({"defenseScore", "defense_score"}).value_or(1);
        const auto winProbability = firstDecimal(payload, {"winProbability", "win_probability"});
        r.winProbability = winProbability ? *winProbability : winProbabilityFor(r.attackScore, r.defenseScore);
        r.combatRoll = firstDecimal(payload, {"combatRoll", "combat_roll"});
        // An explicit flag outranks the event name, which outranks the calculated result. A flag
        // that does not parse counts as missing and falls through to the name.
        if (auto won = parseBool(firstPresent(payload, {"attackerWon", "attacker_won", "won"}))) {
            r.attackerWon = *won;
        } else if (name == "tacticalAttackVictory") {
            r.attackerWon = true;
        } else if (name == "tacticalAttackDefeat") {
            r.attackerWon = false;
        } else {
            // The roll must be strictly below the probability, so 0.5 against 0.5 loses. A missing
            // roll counts as 0 and lets any positive probability win; the separate test against 0
            // keeps a negative roll from winning at probability 0.
            r.attackerWon = r.winProbability > 0 && r.winProbability > r.combatRoll.value_or(0.0);
        }
        r.resourcesCaptured = parseResourceBundle(payload);
        r.summary = textOr(payload, {"summary"}, event.message);
        // A winner keeps the score margin, at least 1: 7 against 4 leaves 3, and a win on equal
        // scores leaves 1. This must be worked out before r is moved from below.
        const std::int64_t newTargetHX = intOf({"newTargetHX", "hx"}).value_or(
            r.attackerWon ? std::max<std::int64_t>(1, saturatingSub(r.attackScore, r.defenseScore)) : 1);
        return Ev::TacticalAttackResolved{std::move(r), newTargetHX};
    }
    if (name == "buildImprovement") {
        const auto* text = valueAt(payload, "improvement");
        const auto improvement = text ? fromLegacyRawValue(*text) : std::nullopt;
        // Neither a missing nor an unknown improvement gets a default here, so the event is
        // dropped.
        if (!improvement) return std::nullopt;
        // The tier is held within 1 to 3, so a payload value of 9 is shown as 3.
        return Ev::StructureBuilt{coord, player, *improvement,
                                  clampValue<std::int64_t>(intOf({"tier", "structureTier"}).value_or(1), 1, 3)};
    }
    if (name == "upgradeStructure") {
        return Ev::StructureUpgraded{
            coord, player, structureOrMarket(payload),
            clampValue<std::int64_t>(intOf({"newTier", "structureTier", "tier"}).value_or(2), 1, 3)};
    }
    if (name == "demolishStructure") return Ev::StructureDemolished{coord, player, structureOrMarket(payload)};
    if (isOneOf(name, {"foundSettlerHub", "comebackRespawn", "relocateHomeBase", "placeHomeBase"}))
        return Ev::SettlerFounded{coord, player};
    if (isOneOf(name, {"startStride", "stepStride", "recordWalkProgress", "claimUnderfootTile", "endStride"})) {
        // Start, progress and end events share one shape; without the optional keys they read as a
        // step that claimed and earned nothing.
        return Ev::StrideStepRecorded{coord, player,
                                      parseBool(firstPresent(payload, {"autoClaimed", "autoClaim"})).value_or(false),
                                      intOf({"hxEarned", "hxDelta"}).value_or(0)};
    }
    if (name == "triggerHivePulse" || name == "hivePulseTriggered") {
        auto affected = parseCoordinateList(firstPresent(payload, {"affectedCoords"}));
        // The centre stands in for a missing or unusable list, so the pulse affects at least one
        // hex.
        if (affected.empty()) affected.push_back(coord);
        return Ev::HivePulseTriggered{coord, player,
                                      rawCase<HivePulseVariant>(payload, "variant").value_or(HivePulseVariant::raiseHive),
                                      std::move(affected)};
    }
    if (name == "launchRangedAttack" || name == "rangedAttackFired") {
        const HexCoordinate source = sourceCoordinate.value_or(coord);
        auto ray = parseCoordinateList(firstPresent(payload, {"rayCoords"}));
        if (ray.empty()) {
            // A ray missing from the payload is derived from source to target. If that yields
            // nothing, the target alone is used, so the event's ray is not empty.
            if (auto axial = source.axialRay(coord, 3); axial && !axial->empty()) ray = std::move(*axial);
            else ray.push_back(coord);
        }
        auto affected = parseCoordinateList(firstPresent(payload, {"affectedCoords"}));
        if (affected.empty()) affected.push_back(coord);
        return Ev::RangedAttackFired{
            rawCase<RangedAttackKind>(payload, "kind").value_or(RangedAttackKind::directionalBeam),
            source, coord, std::move(ray), std::move(affected), player,
            intOf({"damageDealt", "totalDamageHX"}).value_or(1)};
    }
    if (name == "mineTriggered") {
        // A missing victim is taken to be the acting player, and an unknown owner of the mine
        // becomes "rival".
        return Ev::MineTriggered{coord, textOr(payload, {"armedBy", "armedByPlayerID"}, "rival"),
                                 textOr(payload, {"victim", "victimPlayerID"}, player),
                                 intOf({"damageHX"}).value_or(2)};
    }
    if (name == "lendAlliedTroops") {
        // The acting player is the lender, and without a source the loan starts and ends on the
        // same hex.
        return Ev::AlliedTroopsLoaned{player, textOr(payload, {"borrowerID", "targetOwnerID"}, "ally"),
                                      sourceCoordinate.value_or(coord), coord, intOf({"hxSent"}).value_or(1)};
    }
    if (name == "recallAlliedTroops") {
        return Ev::AlliedTroopsRecalled{textOr(payload, {"loanID", "loanId"}, ""), textOr(payload, {"lenderID"}, player),
                                        coord, intOf({"hxReturned"}).value_or(1)};
    }
    if (name == "proposeTileTrade" || name == "respondTileTrade") {
        // The requested coordinate may stay empty, and a missing or unrecognised status reads as
        // pending for a response as well as a proposal.
        return Ev::TileTradeUpdated{
            textOr(payload, {"offerID", "offerId"}, ""), textOr(payload, {"proposerID"}, player),
            textOr(payload, {"recipientID", "targetFactionID"}, ""), coord, coordinateOf("requestedQ", "requestedR"),
            rawCase<TileTradeOfferStatus>(payload, "status").value_or(TileTradeOfferStatus::pending)};
    }
    // An unlisted name gives no presentation event, so a new event type needs its own row above.
    return std::nullopt;
}

} // namespace tessavo
