// Exchanges between factions: opening and closing trade routes (and the trade-partner relation that follows
// them), one-off resource swaps and bundle trades, and reserve HX sent to another player.

#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameEngineError.h"
#include "Models/RegionalImprovement.h"

#include <algorithm>

namespace tessavo {

namespace {

// Wraps one resource and its count as a bundle, so that swapResources can use the bundles' own add
// and subtract.
ResourceBundle single(ResourceType type, std::int64_t count) {
    ResourceBundle bundle;
    bundle.set(type, count);
    return bundle;
}

} // namespace

// A route with terms needs an end on the faction's own tile that is its home base or carries a
// market. Ownership is tested first, so a lost home base no longer serves.
bool GameWorldEngine::hasValidTradeAnchor(const HexCoordinate& at, const std::string& ownerID) {
    const HexTile& tile = tileRef(at);
    if (!isOwnedBy(tile, ownerID)) return false;
    return tile.isHomeBase || tile.improvement == RegionalImprovement::market;
}

// Takes the first market among the faction's owned tiles, otherwise its home base, otherwise 0, 0
// for an unknown faction. The result is only a suggestion: the home base is not tested for
// ownership here, which is why openTradeRoute still runs hasValidTradeAnchor on it.
HexCoordinate GameWorldEngine::preferredTradeAnchorCoordinate(const std::string& factionID) const {
    if (const auto* owned = tiles_.ownedCoordinates(factionID)) {
        // The lookup is used without a null test, which relies on the list of owned coordinates
        // naming only stored tiles.
        for (const auto& coordinate : *owned)
            if (tiles_.find(coordinate)->improvement == RegionalImprovement::market) return coordinate;
    }
    const PlayerState* player = findPlayer(factionID);
    return player ? player->homeBaseCoordinate : HexCoordinate{0, 0};
}

// Fixes both ends, returns an existing route if the terms match, and otherwise adds a new one and
// raises the relation. The checks come before the first change, so a refused route leaves relation
// and karma as they were.
TradeRoute GameWorldEngine::openTradeRoute(const std::string& with, const std::optional<HexCoordinate>& sourceCoordinate,
                                           const std::optional<HexCoordinate>& destinationCoordinate,
                                           std::int64_t intervalTurns, const ResourceBundle& offeredResources,
                                           const ResourceBundle& requestedResources, const std::string& playerID) {
    const PlayerState* partner = findPlayer(with);
    if (!partner) throw GameEngineError::unknownPlayer();
    if (with == playerID) throw GameEngineError::invalidDiplomaticAction("Cannot trade with yourself.");
    const DiplomaticRelation relation = diplomaticRelation(playerID, with);
    if (relation == DiplomaticRelation::hostile)
        throw GameEngineError::invalidDiplomaticAction("Cannot trade with a faction at war.");

    // A coordinate given by the caller is used as it stands; only an omitted one falls back to the
    // preferred anchor.
    const HexCoordinate source = sourceCoordinate.value_or(preferredTradeAnchorCoordinate(playerID));
    const HexCoordinate destination = destinationCoordinate.value_or(preferredTradeAnchorCoordinate(with));
    // With nothing offered and nothing requested the route needs no market or home base at its
    // ends, and the announcement promises reserve HX instead of a delivery schedule.
    const bool plain = offeredResources.isEmpty() && requestedResources.isEmpty();
    if (!plain) {
        if (!hasValidTradeAnchor(source, playerID)) throw GameEngineError::tradingPostRequired(source);
        if (!hasValidTradeAnchor(destination, with)) throw GameEngineError::tradingPostRequired(destination);
    }

    // The same terms toward the same partner are the same route, whoever opened it.
    const auto existing =
        std::find_if(world_.tradeRoutes.begin(), world_.tradeRoutes.end(), [&](const TradeRoute& route) {
            // The interval is not compared: asking for the same goods at another pace returns the
            // old route with its old interval.
            return route.partnerFactionId == with && route.sourceCoordinate == source &&
                   route.destinationCoordinate == destination && route.offeredResources == offeredResources &&
                   route.requestedResources == requestedResources;
        });
    // Leaves before the relation and karma change, so repeating a request earns no further karma.
    if (existing != world_.tradeRoutes.end()) return *existing;

    const TradeRoute route(makeUUID().uuidString(), playerID, with, source, destination, 0, 1,
                           TradeRoute::clampedInterval(intervalTurns), offeredResources, requestedResources,
                           TradeRouteStatus::active, world_.currentTurn, 0);
    world_.tradeRoutes.push_back(route);
    // Copied while the partner record is at hand, so the message below does not depend on the
    // pointer after the relation and karma calls.
    const std::string partnerName = partner->displayName;

    // An ally keeps the coalition, which would otherwise be replaced by the trade-partner
    // relation. Any other relation that gets this far, a pact included, becomes trade partner.
    if (relation != DiplomaticRelation::coalitionAlly)
        setDiplomaticRelation(DiplomaticRelation::tradePartner, playerID, with);
    // Only the faction that opens the route gains karma, not the partner.
    adjustDiplomacyKarma(playerID, 2);
    const std::string terms = plain ? " (+1 Reserve HX/turn)" : " (" + route.scheduleSummaryText() + ")";
    emitShardEvent(source.shardID(), source, "⚖️ Trade Route established with " + partnerName + terms + ".");
    return route;
}

// Either party may close a route. An unknown id or an outsider is ignored without an error, so a
// caller cannot tell from this call whether anything was closed.
void GameWorldEngine::closeTradeRoute(const std::string& routeId, const std::string& playerID) {
    const auto it = std::find_if(world_.tradeRoutes.begin(), world_.tradeRoutes.end(),
                                 [&](const TradeRoute& route) { return route.id == routeId; });
    if (it == world_.tradeRoutes.end()) return;
    if (it->ownerFactionId != playerID && it->partnerFactionId != playerID) return;
    // Copied before the erase, which invalidates the iterator; the karma, counterpart and relation
    // steps all read this copy.
    const TradeRoute closed = *it;
    world_.tradeRoutes.erase(it);

    // Closing an active route costs the closing player 4 karma after 0 to 2 active turns and 2
    // karma from the third on. A route that is not active costs nothing.
    if (closed.status == TradeRouteStatus::active) adjustDiplomacyKarma(playerID, closed.turnsActive < 3 ? -4 : -2);

    const std::string& counterpart =
        closed.ownerFactionId == playerID ? closed.partnerFactionId : closed.ownerFactionId;
    // Searched after the erase, so the closed route cannot count as a remaining link.
    const bool stillLinked =
        std::any_of(world_.tradeRoutes.begin(), world_.tradeRoutes.end(), [&](const TradeRoute& route) {
            return (route.ownerFactionId == playerID && route.partnerFactionId == counterpart) ||
                   (route.ownerFactionId == counterpart && route.partnerFactionId == playerID) ||
                   route.partnerFactionId == closed.partnerFactionId;
        });
    // Falls back to a pact only from trade partner. A coalition, or a war declared in the
    // meantime, is left as it is.
    if (!stillLinked &&
        diplomaticRelation(closed.ownerFactionId, closed.partnerFactionId) == DiplomaticRelation::tradePartner)
        setDiplomaticRelation(DiplomaticRelation::pact, closed.ownerFactionId, closed.partnerFactionId);
}

// A one-off exchange that takes effect at once, without an offer or an answer from the partner.
// Both counts must be at least 1, since a negative count would turn the direction of the exchange
// around.
void GameWorldEngine::swapResources(const std::string& with, ResourceType offered, std::int64_t offeredCount,
                                    ResourceType requested, std::int64_t requestedCount,
                                    const std::string& playerID) {
    if (offeredCount < 1 || requestedCount < 1)
        throw GameEngineError::invalidDiplomaticAction("Resource swap amounts must be positive.");
    const PlayerState* partner = findPlayer(with);
    if (!partner) throw GameEngineError::unknownPlayer();
    if (with == playerID) throw GameEngineError::invalidDiplomaticAction("Cannot trade with yourself.");
    if (diplomaticRelation(playerID, with) == DiplomaticRelation::hostile)
        throw GameEngineError::invalidDiplomaticAction("Cannot trade resources with a hostile faction.");
    ResourceBundle stock = resources(playerID);
    // Tested before the requested goods are added, so they cannot help to pay for the offer.
    if (stock[offered] < offeredCount)
        throw GameEngineError::insufficientResources(std::to_string(offeredCount) + " " +
                                                     std::string(rawValue(offered)));

    stock.subtract(single(offered, offeredCount));
    stock.add(single(requested, requestedCount));
    world_.playerResources[playerID] = stock;
    // The partner's stock need not cover the request: the player receives it in full.
    if (const auto entry = world_.playerResources.find(with); entry != world_.playerResources.end()) {
        entry->second.add(single(offered, offeredCount));
        entry->second.subtract(single(requested, requestedCount));
    }
    emitAtHomeBase(playerID, "🔄 Swapped " + std::to_string(offeredCount) + " " + std::string(emoji(offered)) +
                                 " for " + std::to_string(requestedCount) + " " + std::string(emoji(requested)) +
                                 " with " + partner->displayName + ".");
}

// Exchanges whole bundles in one step. Only the player's ability to pay is tested; the partner,
// the relation and the received bundle are taken as given, so the caller has to settle those
// beforehand.
void GameWorldEngine::executeResourceBundleTrade(const ResourceBundle& giving, const ResourceBundle& receiving,
                                                 const std::string& partnerFactionID, const std::string& playerID) {
    ResourceBundle stock = resources(playerID);
    if (!stock.canAfford(giving)) throw GameEngineError::insufficientResources(giving.summaryText());
    // Works on a copy that is written back once, after both halves have been applied.
    stock.subtract(giving);
    stock.add(receiving);
    world_.playerResources[playerID] = stock;
    // As in swapResources, a partner without a stock entry is passed over and none is created.
    if (const auto entry = world_.playerResources.find(partnerFactionID); entry != world_.playerResources.end()) {
        entry->second.add(giving);
        entry->second.subtract(receiving);
    }
    emitAtHomeBase(playerID, "🤝 Trade completed with " + playerDisplayName(partnerFactionID) + ": Exchanged " +
                                 giving.summaryText() + " for " + receiving.summaryText() + ".");
}

// Moves reserve HX and returns the amount that arrived, which can be less than asked when the
// recipient is nearly full. Callers should go by the result, not by their own figure.
std::int64_t GameWorldEngine::sendHX(const std::string& from, const std::string& to, std::int64_t amount) {
    if (amount < 1) throw GameEngineError::invalidDiplomaticAction("HX transfer amount must be positive.");
    PlayerState* sender = findPlayer(from);
    PlayerState* recipient = findPlayer(to);
    if (!sender || !recipient) throw GameEngineError::unknownPlayer();
    if (from == to) throw GameEngineError::invalidDiplomaticAction("Cannot send HX to yourself.");
    if (isRaiderFaction(to)) throw GameEngineError::invalidDiplomaticAction("Cannot send HX to a Raider faction.");
    if (diplomaticRelation(from, to) == DiplomaticRelation::hostile)
        throw GameEngineError::invalidDiplomaticAction("Cannot send HX to a faction at war.");
    // The sender must hold the full amount asked for, even if less would fit: asking for 10 with 8
    // in reserve fails although the recipient has room for only 3.
    if (sender->hxBalance < amount) throw GameEngineError::insufficientHX(amount, sender->hxBalance);
    const std::int64_t cap = maxReserveHXCapacity(to);
    const std::int64_t room = cap - recipient->hxBalance;
    // Also covers a recipient already above the cap, whose room is negative. Without this stop,
    // the smaller of amount and room would be negative and HX would flow back to the sender.
    if (room <= 0)
        throw GameEngineError::invalidDiplomaticAction(recipient->displayName + "'s Reserve HX vault is full (" +
                                                       std::to_string(recipient->hxBalance) + "/" +
                                                       std::to_string(cap) + " HX).");

    // Asking for 10 with room for 4 moves 4; the other 6 stay with the sender, so no HX is lost.
    const std::int64_t sent = std::min(amount, room);
    sender->hxBalance -= sent;
    recipient->hxBalance += sent;
    // One point for each transfer that succeeds, whatever its size.
    adjustDiplomacyKarma(from, 1);
    emitAtHomeBase(from, "🤝 " + sender->displayName + " sent " + std::to_string(sent) + " Reserve HX to " +
                             recipient->displayName + ".");
    return sent;
}

} // namespace tessavo
