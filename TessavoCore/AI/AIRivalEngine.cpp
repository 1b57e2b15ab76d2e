#include "AI/AIRivalEngine.h"

#include "Engine/EngineSupport.h"
#include "Engine/GameWorldEngine.h"
#include "Foundation/Numbers.h"
#include "Models/RaiderTuning.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tessavo {

namespace {

constexpr std::int64_t nearbyPowerDistance = 7;
constexpr std::int64_t minimumScaledPower = 2;
constexpr std::int64_t maximumHomeGarrison = 4;
constexpr std::int64_t generousKarma = 15;

} // namespace

AIArchetype AIRivalEngine::defaultArchetype(const std::string& factionID) {
    if (RaiderTuning::isRaiderFactionID(factionID)) return AIArchetype::raiderHorde;
    if (factionID.find("solaris") != std::string::npos) return AIArchetype::ambitiousConqueror;
    if (factionID.find("vanguard") != std::string::npos) return AIArchetype::defensiveHermit;
    return AIArchetype::pragmaticMerchant;
}

std::int64_t AIRivalEngine::calculatePlayerFrontierPower(GameWorldEngine& engine, const HexCoordinate& near,
                                                         const std::string& playerID) {
    const std::vector<HexTile> owned = engine.ownedTiles(playerID);
    if (owned.empty()) return 2;

    std::vector<HexTile> considered;
    for (const HexTile& tile : owned)
        if (tile.coordinate.distance(near) < nearbyPowerDistance) considered.push_back(tile);
    if (considered.empty()) considered = owned;

    std::vector<HexTile> frontier;
    for (const HexTile& tile : considered) {
        for (const auto& neighbour : tile.coordinate.neighbors()) {
            if (!isOwnedBy(engine.tileRef(neighbour), playerID)) {
                frontier.push_back(tile);
                break;
            }
        }
    }
    const std::vector<HexTile>& measured = frontier.empty() ? considered : frontier;
    std::int64_t power = 0;
    // Saturating, since the frontier may hold any number of tiles.
    for (const HexTile& tile : measured) power = saturatingAdd(power, tile.hx + tile.attackLevel + tile.defenseLevel);
    return std::max<std::int64_t>(power, 1);
}

AIFaction AIRivalEngine::spawnAsymmetricRival(GameWorldEngine& engine, const std::string& id,
                                              const std::string& displayName, const std::string& colorHex,
                                              AIArchetype archetype, const std::optional<HexCoordinate>& relativeTo,
                                              double powerMultiplier) {
    HexCoordinate anchor{0, 0};
    if (relativeTo)
        anchor = *relativeTo;
    else if (const PlayerState* local = engine.findPlayer(GameWorldEngine::localPlayerID))
        anchor = local->homeBaseCoordinate;

    const std::array<HexCoordinate, 4> candidates{{{anchor.q + 3, anchor.r - 1},
                                                   {anchor.q - 2, anchor.r + 3},
                                                   {anchor.q + 2, anchor.r + 2},
                                                   {anchor.q - 3, anchor.r + 1}}};
    HexCoordinate home = candidates[0];
    for (const auto& candidate : candidates) {
        if (isWildTile(engine.tileRef(candidate))) {
            home = candidate;
            break;
        }
    }

    const std::int64_t basePower = calculatePlayerFrontierPower(engine, home, GameWorldEngine::localPlayerID);
    const std::int64_t scaled = std::max(
        roundHalfAwayFromZero(static_cast<double>(basePower) * powerMultiplier), minimumScaledPower);
    const std::int64_t garrison = std::min(scaled, maximumHomeGarrison);
    const std::int64_t reserve = std::max<std::int64_t>(scaled - garrison, 1);

    const auto visible = home.hexesWithin(engine.visionRadius());
    engine.registerPlayer(makeSeededPlayer(id, displayName, colorHex, /*isAI=*/true, reserve, home,
                                           /*isPrivacySafeHomeBase=*/true, visible));

    ResourceBundle starting;
    starting.set(ResourceType::wood, 2);
    starting.set(ResourceType::stone, 2);
    starting.set(ResourceType::water, 1);
    engine.setPlayerResources(id, starting);

    for (const auto& hex : visible) engine.tileRef(hex);
    engine.assignInitialHomeTile(home, id, garrison);
    engine.subscribedShards_.insert(home.shardID());

    AIFaction faction(id, displayName, archetype, colorHex, home);
    engine.aiFactions_.insert_or_assign(id, faction);

    engine.emitShardEvent(home.shardID(), home,
                          "🚩 Rival faction '" + displayName + "' (" + std::string(tessavo::displayName(archetype)) +
                              " " + std::string(badgeEmoji(archetype)) + ") established outpost at " + home.description() +
                              " (" + std::to_string(garrison) + " HX, reserve: " + std::to_string(reserve) +
                              " HX, scaled power: " + std::to_string(scaled) + ")!");
    return faction;
}

bool AIRivalEngine::evaluateTileTradeOffer(const TileTradeOffer& offer, GameWorldEngine& engine) {
    const PlayerState* proposer = engine.findPlayer(offer.proposerID);
    const std::int64_t karma = proposer ? proposer->diplomacyKarma : 0;
    if (karmaTier(karma) == DiplomacyKarmaTier::tarnished) return false;

    const auto faction = engine.aiFactions().find(offer.recipientID);
    const AIArchetype archetype =
        faction != engine.aiFactions().end() ? faction->second.archetype : defaultArchetype(offer.recipientID);

    const HexTile& offeredTile = engine.tileRef(offer.offeredCoordinate);
    const std::int64_t offered =
        offeredTile.hx + offeredTile.naturalResources.totalCount() + offer.offeredResources.totalCount();
    std::int64_t requested = offer.requestedResources.totalCount();
    if (offer.requestedCoordinate) {
        const HexTile& requestedTile = engine.tileRef(*offer.requestedCoordinate);
        requested += requestedTile.hx + requestedTile.naturalResources.totalCount();
    }

    switch (archetype) {
    case AIArchetype::pragmaticMerchant:
        return offered >= requested || (karma >= generousKarma && offered + 1 >= requested);
    case AIArchetype::ambitiousConqueror:
        return offered > requested;
    case AIArchetype::defensiveHermit:
        return offered >= requested;
    case AIArchetype::raiderHorde:
        return false;
    }
    return false;
}

} // namespace tessavo
