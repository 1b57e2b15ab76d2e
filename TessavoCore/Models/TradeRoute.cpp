/*
 * Implements trade routes between two factions: construction, the text shown for their status and
 * schedule, and JSON conversion. A route counts as a resource exchange when it carries goods on
 * either side, and that test picks the form of its schedule text. The constructor and the decoder
 * share clampedInterval, so both keep the interval within the same limits. Decoding fills in
 * fields that older data lacks.
 */
#include "Models/TradeRoute.h"

#include "Foundation/Keyed.h"

#include <algorithm>

namespace tessavo {

namespace {

// The engine's identifier of the local player, owner of routes stored before routes had owners.
constexpr std::string_view localPlayerID = "player-local";

struct StatusInfo {
    const char* displayName;
    bool isPaused;
};

// Indexed by the value of TradeRouteStatus, so rows must stay in its declaration order:
// pausedMissingAnchor is 2 and reads the third row.
constexpr std::array<StatusInfo, 4> statusTable{{
    {"Active", false},
    {"Paused (Low Stock)", true},
    {"Paused (No Anchor)", true},
    {"Severed", false},
}};

// An empty side shows as "0", so the text on each side of the arrow is never left blank for lack
// of goods.
std::string bundlePart(const ResourceBundle& bundle) { return bundle.isEmpty() ? "0" : bundle.summaryText(); }

} // namespace

std::string_view displayName(TradeRouteStatus status) {
    return statusTable[static_cast<std::size_t>(status)].displayName;
}

bool isPaused(TradeRouteStatus status) { return statusTable[static_cast<std::size_t>(status)].isPaused; }

TradeRoute::TradeRoute(std::string id, std::string ownerFactionId, std::string partnerFactionId,
                       HexCoordinate sourceCoordinate, HexCoordinate destinationCoordinate, std::int64_t turnsActive,
                       std::int64_t yieldBonus, std::int64_t intervalTurns, ResourceBundle offeredResources,
                       ResourceBundle requestedResources, TradeRouteStatus status, std::int64_t lastExecutedTurn,
                       std::int64_t cyclesCompleted)
    : id(std::move(id)), ownerFactionId(std::move(ownerFactionId)), partnerFactionId(std::move(partnerFactionId)),
      sourceCoordinate(sourceCoordinate), destinationCoordinate(destinationCoordinate), turnsActive(turnsActive),
      yieldBonus(yieldBonus), intervalTurns(clampedInterval(intervalTurns)),
      offeredResources(std::move(offeredResources)), requestedResources(std::move(requestedResources)),
      status(status), lastExecutedTurn(lastExecutedTurn), cyclesCompleted(cyclesCompleted) {}

// With limits of 1 and 12, an interval of 0 or less becomes 1, 5 stays 5 and 20 becomes 12.
std::int64_t TradeRoute::clampedInterval(std::int64_t turns) {
    return std::clamp(turns, minIntervalTurns, maxIntervalTurns);
}

// One filled side is enough, so a route that only gives or only asks for goods is still an
// exchange.
bool TradeRoute::isResourceExchangeRoute() const {
    return !offeredResources.isEmpty() || !requestedResources.isEmpty();
}

std::string TradeRoute::scheduleSummaryText() const {
    // A route without goods has no swap to schedule, so its interval is left out and only the
    // bonus per turn is shown.
    if (!isResourceExchangeRoute()) return "+" + std::to_string(yieldBonus) + " HX/turn";
    return "Every " + std::to_string(intervalTurns) + "t: " + bundlePart(offeredResources) + " \u2194 " +
           bundlePart(requestedResources);
}

// Writes every field, defaults included, so a route saved here does not depend on the fallbacks
// used in decoding.
void to_json(Json& j, const TradeRoute& r) {
    j = Json::object();
    keyed::put(j, "id", r.id);
    keyed::put(j, "ownerFactionId", r.ownerFactionId);
    keyed::put(j, "partnerFactionId", r.partnerFactionId);
    keyed::put(j, "sourceCoordinate", r.sourceCoordinate);
    keyed::put(j, "destinationCoordinate", r.destinationCoordinate);
    keyed::put(j, "turnsActive", r.turnsActive);
    keyed::put(j, "yieldBonus", r.yieldBonus);
    keyed::put(j, "intervalTurns", r.intervalTurns);
    keyed::put(j, "offeredResources", r.offeredResources);
    keyed::put(j, "requestedResources", r.requestedResources);
    keyed::put(j, "status", r.status);
    keyed::put(j, "lastExecutedTurn", r.lastExecutedTurn);
    keyed::put(j, "cyclesCompleted", r.cyclesCompleted);
}

void from_json(const ParsedJson& j, TradeRoute& r) {
    r.id = keyed::required<std::string>(j, "id");
    // The remaining identity fields, namely the id, the partner and both coordinates, have no
    // sensible fallback and are required.
    r.ownerFactionId = keyed::valueOr<std::string>(j, "ownerFactionId", std::string(localPlayerID));
    r.partnerFactionId = keyed::required<std::string>(j, "partnerFactionId");
    r.sourceCoordinate = keyed::required<HexCoordinate>(j, "sourceCoordinate");
    r.destinationCoordinate = keyed::required<HexCoordinate>(j, "destinationCoordinate");
    r.turnsActive = keyed::valueOr<std::int64_t>(j, "turnsActive", 0);
    // The fallback is 1, as in the member's initialiser, not 0 like the counters; a route without
    // this key would otherwise display and carry no bonus.
    r.yieldBonus = keyed::valueOr<std::int64_t>(j, "yieldBonus", 1);
    // Clamped again because stored data bypasses the constructor: a stored 40 is read as 12.
    r.intervalTurns = TradeRoute::clampedInterval(keyed::valueOr<keyed::AnyInteger>(j, "intervalTurns", 1));
    // Both bundles fall back to empty, so a route stored without them is read as one that earns
    // only the bonus.
    r.offeredResources = keyed::valueOr<ResourceBundle>(j, "offeredResources", ResourceBundle::zero());
    r.requestedResources = keyed::valueOr<ResourceBundle>(j, "requestedResources", ResourceBundle::zero());
    r.status = keyed::valueOr<TradeRouteStatus>(j, "status", TradeRouteStatus::active);
    r.lastExecutedTurn = keyed::valueOr<std::int64_t>(j, "lastExecutedTurn", 0);
    r.cyclesCompleted = keyed::valueOr<std::int64_t>(j, "cyclesCompleted", 0);
}

} // namespace tessavo
