/*
 * Advances the stored trade routes by one tick and writes the surviving list back to the world.
 * War between the two factions ends a route, a missing anchor or short stock pauses it, and
 * otherwise goods change hands when the interval comes round. Routes run in stored order, so stock
 * spent by one is gone when the next is checked.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <utility>
#include <vector>

namespace tessavo {

namespace {

// A route is anchored on its party's home base or on one of its Markets.
bool anchorsRoute(const HexTile& tile, const std::string& partyID) {
    return isOwnedBy(tile, partyID) &&
           (tile.isHomeBase || (tile.improvement && *tile.improvement == RegionalImprovement::market));
}

} // namespace

void GameWorldEngine::processTradeRouteTicks() {
    // The stored status is an output only: every tick derives it afresh, so a paused route resumes by itself.
    std::vector<TradeRoute> kept;
    kept.reserve(world_.tradeRoutes.size());
    // The loop walks a copy, so calls made inside it cannot disturb the iteration. A route added
    // to the world's list meanwhile would be lost when kept replaces it.
    const std::vector<TradeRoute> routes = world_.tradeRoutes;

    for (TradeRoute route : routes) {
        const HexCoordinate at = route.sourceCoordinate;
        if (diplomaticRelation(route.ownerFactionId, route.partnerFactionId) == DiplomaticRelation::hostile) {
            emitShardEvent(at.shardID(), at,
                           "⛓️ Trade route with " + playerDisplayName(route.partnerFactionId) +
                               " severed due to war.");
            continue;
        }

        // Paused ticks count too, so a route keeps its rhythm: with an interval of 3, counts 3, 6
        // and 9 are due, and an exchange missed at 6 is not retried until 9.
        route.turnsActive += 1;
        // The destination is only read once the source has passed.
        const bool anchored = anchorsRoute(tileRef(route.sourceCoordinate), route.ownerFactionId) &&
                              anchorsRoute(tileRef(route.destinationCoordinate), route.partnerFactionId);

        if (route.offeredResources.isEmpty() && route.requestedResources.isEmpty()) {
            route.status = TradeRouteStatus::active;
        } else if (!anchored) {
            route.status = TradeRouteStatus::pausedMissingAnchor;
        } else if (route.intervalTurns > 0 && route.turnsActive % route.intervalTurns != 0) {
            // Stock is not checked between due ticks, so a shortage shows up only on a due one. An
            // interval of zero or less makes every tick due.
            route.status = TradeRouteStatus::active;
        } else {
            ResourceBundle owner = resources(route.ownerFactionId);
            ResourceBundle partner = resources(route.partnerFactionId);
            // Both balances are tested before either changes, so an exchange happens whole or not
            // at all, and neither side can pay with goods it is about to receive.
            if (owner.canAfford(route.offeredResources) && partner.canAfford(route.requestedResources)) {
                owner.subtract(route.offeredResources);
                owner.add(route.requestedResources);
                partner.subtract(route.requestedResources);
                partner.add(route.offeredResources);
                setPlayerResources(route.ownerFactionId, owner);
                setPlayerResources(route.partnerFactionId, partner);

                route.status = TradeRouteStatus::active;
                route.lastExecutedTurn = world_.currentTurn;
                route.cyclesCompleted += 1;
                adjustDiplomacyKarma(route.ownerFactionId, 2, "trade route cycle");
                adjustDiplomacyKarma(route.partnerFactionId, 2, "trade route cycle");
                emitShardEvent(at.shardID(), at,
                               "🚆 Trade route cycle #" + std::to_string(route.cyclesCompleted) + ": " +
                                   playerDisplayName(route.ownerFactionId) + " ↔ " +
                                   playerDisplayName(route.partnerFactionId) + " (" + route.scheduleSummaryText() +
                                   ").");
            } else {
                route.status = TradeRouteStatus::pausedMissingInventory;
            }
        }
        kept.push_back(std::move(route));
    }
    world_.tradeRoutes = std::move(kept);
}

} // namespace tessavo
