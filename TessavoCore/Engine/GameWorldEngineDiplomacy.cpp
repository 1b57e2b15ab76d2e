/*
 * Keeps the standing between two factions and carries out the treaty and war actions that change
 * it. Standings live in two maps: one keyed by an ordered pair of ids, the other holding the local
 * player's own standings by rival id. setDiplomaticRelation writes both where the local player is
 * involved, and the lookups fall back from one to the other and then to neutral. Each action reads
 * the previous standing before it writes the new one, because the karma change depends on where
 * the pair came from, and ends with an event at the acting player's home base.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/DiplomacyKarmaTier.h"

#include <algorithm>

namespace tessavo {

std::string GameWorldEngine::relationPairKey(const std::string& a, const std::string& b) {
    // The smaller id goes first, so both argument orders give one key: ("red", "blue") and
    // ("blue", "red") both become "blue<>red".
    return a < b ? a + "<>" + b : b + "<>" + a;
}

namespace {

// relationPairKey into a buffer kept per thread: relations are read many times a turn, and a key of two ids
// rarely fits a string's inline room.
const std::string& pairKeyInBuffer(const std::string& a, const std::string& b) {
    // The returned reference is overwritten by the next call on this thread, so callers use it in
    // a lookup at once and do not hold it.
    thread_local std::string key;
    const std::string& first = a < b ? a : b;
    const std::string& second = a < b ? b : a;
    key.assign(first);
    key.append("<>");
    key.append(second);
    return key;
}

} // namespace

DiplomaticRelation GameWorldEngine::diplomaticRelation(const std::string& a, const std::string& b) const {
    if (a == b) return DiplomaticRelation::coalitionAlly;
    // An entry in the pair map decides; the local map is asked after it, and just when one side is
    // the local player.
    if (const auto it = world_.pairwiseDiplomaticRelations.find(pairKeyInBuffer(a, b));
        it != world_.pairwiseDiplomaticRelations.end())
        return it->second;
    if (a == localPlayerID)
        if (const auto it = world_.diplomaticRelations.find(b); it != world_.diplomaticRelations.end())
            return it->second;
    if (b == localPlayerID)
        if (const auto it = world_.diplomaticRelations.find(a); it != world_.diplomaticRelations.end())
            return it->second;
    return DiplomaticRelation::neutral;
}

DiplomaticRelation GameWorldEngine::diplomaticRelation(const std::string& factionID) const {
    // The local map comes first here, the reverse of the two-id lookup, and there is no same-id
    // case.
    if (const auto it = world_.diplomaticRelations.find(factionID); it != world_.diplomaticRelations.end())
        return it->second;
    if (const auto it = world_.pairwiseDiplomaticRelations.find(pairKeyInBuffer(factionID, localPlayerID));
        it != world_.pairwiseDiplomaticRelations.end())
        return it->second;
    return DiplomaticRelation::neutral;
}

void GameWorldEngine::setDiplomaticRelation(DiplomaticRelation relation, const std::string& a, const std::string& b) {
    // No standing is stored for a faction with itself; the two-id lookup answers that case without
    // reading a map.
    if (a == b) return;
    world_.pairwiseDiplomaticRelations.insert_or_assign(relationPairKey(a, b), relation);
    // The local map holds the local player's own standings only: a treaty or war between two other
    // factions must not change how the local player stands with either of them.
    if (a == localPlayerID)
        world_.diplomaticRelations.insert_or_assign(b, relation);
    else if (b == localPlayerID)
        world_.diplomaticRelations.insert_or_assign(a, relation);
}

bool GameWorldEngine::isAllied(const std::string& a, const std::string& b) const {
    if (a == b) return true;
    const auto relation = diplomaticRelation(a, b);
    return relation == DiplomaticRelation::pact || relation == DiplomaticRelation::coalitionAlly;
}

std::int64_t GameWorldEngine::adjustDiplomacyKarma(const std::string& playerID, std::int64_t delta,
                                                   const std::optional<std::string>& /*reason*/) {
    PlayerState* player = findPlayer(playerID);
    if (!player) return 0;
    // A zero delta just reads the karma, and an unknown player has already been answered with 0.
    if (delta != 0) player->diplomacyKarma = clampKarma(player->diplomacyKarma + delta);
    return player->diplomacyKarma;
}

void GameWorldEngine::proposePact(const std::string& factionID, const std::string& playerID) {
    if (!findPlayer(factionID)) throw GameEngineError::unknownPlayer();
    if (factionID == playerID)
        throw GameEngineError::invalidDiplomaticAction("Cannot propose a pact with yourself.");
    const auto previous = diplomaticRelation(playerID, factionID);
    setDiplomaticRelation(DiplomaticRelation::pact, playerID, factionID);
    // Karma rises when the pair was neutral or hostile; repeating a pact or stepping down from a
    // coalition earns nothing.
    if (previous == DiplomaticRelation::neutral || previous == DiplomaticRelation::hostile)
        adjustDiplomacyKarma(playerID, 2, "pact");
    emitAtHomeBase(playerID, "🕊️ Non-aggression Pact formed with " + playerDisplayName(factionID) + ".");
}

void GameWorldEngine::formCoalition(const std::string& factionID, const std::string& playerID) {
    if (!findPlayer(factionID)) throw GameEngineError::unknownPlayer();
    if (factionID == playerID)
        throw GameEngineError::invalidDiplomaticAction("Cannot form a coalition with yourself.");
    const auto previous = diplomaticRelation(playerID, factionID);
    setDiplomaticRelation(DiplomaticRelation::coalitionAlly, playerID, factionID);
    // Moving up from a pact counts too, so going from neutral to pact to coalition earns 2 + 3 = 5
    // before clamping.
    if (previous != DiplomaticRelation::coalitionAlly) adjustDiplomacyKarma(playerID, 3, "coalition");
    emitAtHomeBase(playerID, "🛡️ Formed Coalition Alliance with " + playerDisplayName(factionID) +
                                 "! Shared vision and defense active.");
}

void GameWorldEngine::breakPact(const std::string& factionID, const std::string& playerID) {
    const auto previous = diplomaticRelation(playerID, factionID);
    setDiplomaticRelation(DiplomaticRelation::neutral, playerID, factionID);
    std::erase_if(world_.tradeRoutes, [&](const TradeRoute& route) {
        return route.partnerFactionId == playerID || route.partnerFactionId == factionID;
    });
    // Dissolving a standing that was no treaty costs no karma, though it is still set to neutral.
    if (isTreaty(previous)) adjustDiplomacyKarma(playerID, -10, "pact broken");
    emitAtHomeBase(playerID, "⚖️ Non-aggression pact with " + playerDisplayName(factionID) +
                                 " dissolved; standing is now Neutral.");
}

void GameWorldEngine::declareWar(const std::string& factionID, const std::string& playerID) {
    const auto previous = diplomaticRelation(playerID, factionID);
    setDiplomaticRelation(DiplomaticRelation::hostile, playerID, factionID);
    std::erase_if(world_.tradeRoutes, [&](const TradeRoute& route) {
        return route.partnerFactionId == playerID || route.partnerFactionId == factionID;
    });
    // Loans between the two end in either direction; loans with third factions stay.
    std::erase_if(world_.alliedTroopLoans, [&](const AlliedTroopLoan& loan) {
        return (loan.lenderID == playerID && loan.borrowerID == factionID) ||
               (loan.lenderID == factionID && loan.borrowerID == playerID);
    });
    // The cost follows the earlier standing: 20 for a treaty partner, 3 for a neutral faction,
    // nothing otherwise.
    if (isTreaty(previous))
        adjustDiplomacyKarma(playerID, -20, "war on a partner");
    else if (previous == DiplomaticRelation::neutral)
        adjustDiplomacyKarma(playerID, -3, "war");
    emitAtHomeBase(playerID, "⚔️ War declared between " + playerDisplayName(playerID) + " and " +
                                 playerDisplayName(factionID) + "!");
}

} // namespace tessavo
