// The computer factions' turn and their diplomacy: the anti-snowball coalition, then each faction's stance
// towards its contacts by archetype, karma and power ratio, then its military steps.

#include "AI/AICommandAttempt.h"
#include "AI/AIRivalEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Numbers.h"
#include "Models/DiplomacyKarmaTier.h"

#include <algorithm>
#include <map>
#include <set>

namespace tessavo {

namespace {

constexpr std::int64_t firstCoalitionTurn = 3;
constexpr std::size_t dominatingTileCount = 4;
constexpr double pactRatio = 0.6;

using ai::attempt;

AIArchetype archetypeOf(const GameWorldEngine& engine, const std::string& factionID) {
    const auto faction = engine.aiFactions().find(factionID);
    return faction != engine.aiFactions().end() ? faction->second.archetype : defaultArchetype(factionID);
}

// HX on the tiles plus the reserve; the sum saturates, since a world may hold any number of tiles. The tile
// part is kept by the tile store as tiles change, not walked per contact.
std::int64_t standingPower(const GameWorldEngine& engine, const std::string& playerID) {
    std::int64_t power = engine.ownedTileHXTotal(playerID);
    if (const auto player = engine.players().find(playerID); player != engine.players().end())
        power = saturatingAdd(power, player->second.hxBalance);
    return power;
}

double conquestThreshold(DiplomacyKarmaTier tier) {
    if (tier == DiplomacyKarmaTier::tarnished) return 1.0;
    if (tier == DiplomacyKarmaTier::exemplary) return 1.35;
    return 1.2;
}

// A one-turn route from the merchant's first tile to the contact's, unless the two already trade.
void openMerchantTradeRoute(const std::string& factionID, const std::string& contact, const HexCoordinate& from,
                            GameWorldEngine& engine) {
    const auto& routes = engine.tradeRoutes();
    const bool exists = std::any_of(routes.begin(), routes.end(), [&](const TradeRoute& route) {
        return route.partnerFactionId == contact ||
               (contact == GameWorldEngine::localPlayerID && route.partnerFactionId == factionID);
    });
    if (exists) return;
    const std::vector<HexTile> contactTiles = engine.ownedTiles(contact);
    if (contactTiles.empty()) return;
    attempt([&] {
        engine.openTradeRoute(contact, from, contactTiles.front().coordinate, 1, ResourceBundle::zero(),
                              ResourceBundle::zero(), factionID);
    });
}

} // namespace

void AIRivalEngine::processAITurn(GameWorldEngine& engine, const std::set<std::string>& excludingPlayerIDs) {
    // The order is fixed before anyone acts; players is ordered by id.
    std::vector<std::string> factions;
    for (const auto& [id, player] : engine.players())
        if (player.isAI) factions.push_back(id);

    for (const std::string& factionID : factions) {
        if (excludingPlayerIDs.count(factionID) || engine.ownedTileCount(factionID) == 0) continue;
        const AIArchetype archetype = archetypeOf(engine, factionID);
        if (engine.currentTurn() >= firstCoalitionTurn && archetype != AIArchetype::raiderHorde)
            evaluateUnderdogCoalition(factionID, engine);
        evaluateDiplomacy(factionID, archetype, engine);
        executeFortification(factionID, archetype, engine);
        executeTacticalCombatAndExpansion(factionID, archetype, engine);
    }
}

bool AIRivalEngine::evaluateUnderdogCoalition(const std::string& factionID, GameWorldEngine& engine) {
    if (engine.currentTurn() < firstCoalitionTurn) return false;

    // By id, so ties between leaders and partners always resolve the same way.
    std::map<std::string, std::size_t> tileCounts;
    for (const auto& [owner, coordinates] : engine.ownedCoordinatesByOwner())
        if (!coordinates.empty()) tileCounts[owner] = coordinates.size();

    const auto own = tileCounts.find(factionID);
    if (own == tileCounts.end() || own->second > 2) return false;

    const auto leader = std::max_element(tileCounts.begin(), tileCounts.end(),
                                         [](const auto& a, const auto& b) { return a.second < b.second; });
    if (leader->first == factionID || leader->second < dominatingTileCount) return false;
    const std::string leaderID = leader->first;

    std::string partnerID = GameWorldEngine::localPlayerID;
    if (leaderID == GameWorldEngine::localPlayerID) {
        const auto partner = std::find_if(tileCounts.begin(), tileCounts.end(), [&](const auto& entry) {
            return entry.first != factionID && entry.first != leaderID && entry.second < dominatingTileCount;
        });
        if (partner == tileCounts.end()) return false;
        partnerID = partner->first;
    }

    if (engine.diplomaticRelation(factionID, partnerID) == DiplomaticRelation::coalitionAlly) return true;
    // Announce only a union that exists: the partner may be gone (no record) and the request refused.
    if (attempt([&] { engine.formCoalition(partnerID, factionID); })) {
        const auto underdog = engine.players().find(factionID);
        const HexCoordinate at =
            underdog != engine.players().end() ? underdog->second.homeBaseCoordinate : HexCoordinate{0, 0};
        engine.emitShardEvent(at.shardID(), at,
                              "🛡️ [Anti-Snowball Coalition] Underdog " + engine.playerDisplayName(factionID) +
                                  " formed a Coalition Union with " + engine.playerDisplayName(partnerID) +
                                  " against dominating faction " + engine.playerDisplayName(leaderID) + "!");
    }
    return true;
}

void AIRivalEngine::evaluateDiplomacy(const std::string& factionID, AIArchetype archetype, GameWorldEngine& engine) {
    // Every neighbour of the faction's tiles is read, which stores the wild ones; the owners met there are
    // contacts besides the players.
    const auto& owners = engine.ownedCoordinatesByOwner();
    const auto ownedEntry = owners.find(factionID);
    const auto self = engine.players().find(factionID);
    if (ownedEntry == owners.end() || ownedEntry->second.empty() || self == engine.players().end()) return;
    const TileStore::OwnedSet& owned = ownedEntry->second;
    const HexCoordinate firstTile = *owned.begin();

    std::set<std::string> contacts;
    const auto readAround = [&](const HexCoordinate& coordinate, const std::string*& lastContact) {
        for (const auto& d : HexCoordinate::directions()) {
            const std::string* owner = ownerOf(engine.tileRef({coordinate.q + d.dq, coordinate.r + d.dr}));
            if (!owner || *owner == factionID || (lastContact && *owner == *lastContact)) continue;
            lastContact = &*contacts.insert(*owner).first;
        }
    };
    // Every owner is a player most of the time, and the neighbours of tiles read before are all stored:
    // then only the tiles gained since need reading, in the same order, for the same wild tiles.
    const bool ownersArePlayers = std::all_of(owners.begin(), owners.end(), [&](const auto& entry) {
        return engine.players().count(entry.first) != 0;
    });
    thread_local std::vector<HexCoordinate> gained;
    const std::string* lastContact = nullptr;
    if (engine.takeGainsSinceNeighbourRead(factionID, gained) && ownersArePlayers) {
        std::sort(gained.begin(), gained.end());
        gained.erase(std::unique(gained.begin(), gained.end()), gained.end());
        for (const HexCoordinate& coordinate : gained)
            if (owned.count(coordinate)) readAround(coordinate, lastContact);
    } else {
        // Most neighbours are the faction's own or the last contact seen again: those skip the set.
        for (const HexCoordinate& coordinate : owned) readAround(coordinate, lastContact);
    }
    // The owners met and every player but the faction itself, in order: both lists are ordered, so they are
    // merged rather than the players put in the set one by one. Copied, as a step may end a faction; the
    // strings are kept across turns for their room.
    thread_local std::vector<std::string> ordered;
    std::size_t count = 0;
    const auto add = [&](const std::string& id) {
        if (id == factionID) return;
        if (count == ordered.size())
            ordered.push_back(id);
        else
            ordered[count].assign(id);
        ++count;
    };
    auto met = contacts.begin();
    for (const auto& [id, player] : engine.players()) {
        for (; met != contacts.end() && *met < id; ++met) add(*met);
        if (met != contacts.end() && *met == id) ++met;
        add(id);
    }
    for (; met != contacts.end(); ++met) add(*met);

    // A horde reads neither power nor karma: those are worked out for the other archetypes only.
    const bool horde = archetype == AIArchetype::raiderHorde;
    const std::int64_t power = horde ? 0 : standingPower(engine, factionID);

    for (std::size_t i = 0; i < count; ++i) {
        const std::string& contact = ordered[i];
        const DiplomaticRelation relation = engine.diplomaticRelation(factionID, contact);
        if (horde) {
            if (relation != DiplomaticRelation::hostile && !engine.isRaiderFaction(contact))
                engine.declareWar(contact, factionID);
            continue;
        }
        const std::int64_t contactPower = std::max<std::int64_t>(standingPower(engine, contact), 1);
        const auto contactPlayer = engine.players().find(contact);
        const DiplomacyKarmaTier tier =
            karmaTier(contactPlayer != engine.players().end() ? contactPlayer->second.diplomacyKarma : 0);

        switch (archetype) {
        case AIArchetype::ambitiousConqueror: {
            const double ratio = static_cast<double>(power) / static_cast<double>(contactPower);
            if (ratio > conquestThreshold(tier)) {
                if (relation == DiplomaticRelation::hostile) break;
                if (relation == DiplomaticRelation::pact) attempt([&] { engine.breakPact(contact, factionID); });
                engine.declareWar(contact, factionID);
            } else if (ratio < pactRatio && relation == DiplomaticRelation::neutral &&
                       tier != DiplomacyKarmaTier::tarnished) {
                attempt([&] { engine.proposePact(contact, factionID); });
            }
            break;
        }
        case AIArchetype::defensiveHermit:
            if (relation == DiplomaticRelation::neutral && tier != DiplomacyKarmaTier::tarnished)
                attempt([&] { engine.proposePact(contact, factionID); });
            // A pact made just now becomes a coalition in a later turn at the earliest.
            if (tier == DiplomacyKarmaTier::exemplary && relation == DiplomaticRelation::pact)
                attempt([&] { engine.formCoalition(contact, factionID); });
            break;
        case AIArchetype::raiderHorde:
            break;
        case AIArchetype::pragmaticMerchant: {
            if (tier == DiplomacyKarmaTier::tarnished) {
                if (relation == DiplomaticRelation::pact) attempt([&] { engine.breakPact(contact, factionID); });
                break;
            }
            if (relation != DiplomaticRelation::hostile && relation != DiplomaticRelation::coalitionAlly) {
                if (relation == DiplomaticRelation::neutral) attempt([&] { engine.proposePact(contact, factionID); });
                openMerchantTradeRoute(factionID, contact, firstTile, engine);
            }
            const DiplomaticRelation now = engine.diplomaticRelation(factionID, contact);
            if (tier == DiplomacyKarmaTier::exemplary &&
                (now == DiplomaticRelation::pact || now == DiplomaticRelation::tradePartner))
                attempt([&] { engine.formCoalition(contact, factionID); });
            break;
        }
        }
    }
}

} // namespace tessavo
