/*
 * Works out how much HX a player earns and how much the reserve can hold, and credits each tick's
 * income. The rate comes from the owner tally kept by the tile store, plus Market neighbour income
 * and active trade routes. creditTickHXIncome scales it by the idle multiplier, adds the fraction
 * carried from earlier ticks, and pays the whole part through addReserveHX up to the vault
 * capacity. The leftover fraction waits in transient_ for the next tick unless the vault is full.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

constexpr double baseTileRate = 0.5;
constexpr double homeBaseRate = 2.0;
constexpr double roundingTolerance = 1e-9;

bool isMarket(const HexTile& tile) { return tile.improvement && *tile.improvement == RegionalImprovement::market; }

double marketTierWeight(std::int64_t tier) {
    if (tier <= 1) return 1.0;
    if (tier == 2) return 1.5;
    return 2.0;
}

std::int64_t marketVaultBonus(std::int64_t tier) {
    if (tier <= 1) return 10;
    if (tier == 2) return 15;
    return 20;
}

// Rounds down, but the tolerance keeps a sum that lands just under a whole number from losing a
// whole HX: 2.9999999999 gives 3.
std::int64_t wholeHX(double amount) { return static_cast<std::int64_t>(std::floor(amount + roundingTolerance)); }

} // namespace

void GameWorldEngine::recordPlayerActivity(const std::string& playerID) { idleTurnsByPlayer_[playerID] = 0; }

double GameWorldEngine::passiveYieldMultiplier(const std::string& playerID) const {
    const auto it = idleTurnsByPlayer_.find(playerID);
    // A player with no entry counts as active. Otherwise the yield drops from full to half at
    // activeWindowIdleTurns and to a quarter at idleTaperMaxTurns.
    if (it == idleTurnsByPlayer_.end() || it->second < activeWindowIdleTurns) return 1.0;
    if (it->second < idleTaperMaxTurns) return 0.5;
    return 0.25;
}

double GameWorldEngine::perMinuteHXRate(const std::string& playerID) {
    double rate = 0;
    if (const TileStore::OwnerTally* tally = tiles_.ownerTally(playerID)) {
        // Every tile's part is a multiple of 1/2: while the magnitudes stay far below 2^52, any order of the
        // sum is exact, so the kept counts give what the walk in q, r order gives. Beyond that, the walk.
        constexpr __int128 exactBound = __int128(1) << 48;
        if (tally->landmarkMagnitude < exactBound) {
            // With 10 unbesieged tiles, 1 of them a home base, and a landmark bonus of 3, this
            // gives 5 + 2 + 3 = 10 before Markets and trade.
            rate = baseTileRate * static_cast<double>(tally->unbesiegedTiles) +
                   homeBaseRate * static_cast<double>(tally->unbesiegedHomeBases) +
                   static_cast<double>(static_cast<std::int64_t>(tally->landmarkBonus));
            // A Market's part reads its neighbours, which may store wild tiles: in q, r order, as the walk does.
            for (const auto& coordinate : tally->structures) rate += marketNeighborIncome(*tiles_.find(coordinate));
        } else {
            // In q, r order, as the sum always ran; the Market's neighbour reads may store wild tiles, which
            // leave both the owner index and the stored tiles where they are.
            for (const auto& coordinate : *tiles_.ownedCoordinates(playerID))
                rate += tilePerMinuteHXRate(*tiles_.find(coordinate));
        }
    }
    return rate + static_cast<double>(tradeRouteIncome(playerID));
}

double GameWorldEngine::tilePerMinuteHXRate(const HexTile& tile) {
    // A siege stops everything the tile gives, its landmark and home base parts included.
    if (tile.isUnderSiege) return 0;
    double rate = baseTileRate;
    if (tile.isHomeBase) rate += homeBaseRate;
    if (isMarket(tile)) rate += marketNeighborIncome(tile);
    if (tile.landmark) rate += static_cast<double>(tile.landmark->turnHXBonus);
    return rate;
}

double GameWorldEngine::effectivePerMinuteHXRate(const std::string& playerID) {
    return perMinuteHXRate(playerID) * passiveYieldMultiplier(playerID);
}

std::int64_t GameWorldEngine::turnHXIncome(const std::string& playerID) { return wholeHX(perMinuteHXRate(playerID)); }

std::int64_t GameWorldEngine::maxReserveHXCapacity(const std::string& playerID) const {
    std::int64_t vault = baseReserveHXCap;
    if (const TileStore::OwnerTally* tally = tiles_.ownerTally(playerID)) {
        for (const auto& coordinate : tally->structures) {
            const HexTile& tile = *tiles_.find(coordinate);
            // A besieged Market adds no room, so the capacity can drop below a balance already
            // held; a capped addReserveHX then credits nothing and takes nothing away.
            if (isMarket(tile) && !tile.isUnderSiege) vault += marketVaultBonus(tile.structureTier);
        }
    }
    return std::min(vault, maxReserveHXVaultCeiling);
}

double GameWorldEngine::marketNeighborIncome(const HexTile& tile) {
    if (!isMarket(tile) || tile.isUnderSiege) return 0;
    const std::string* owner = ownerOf(tile);
    if (!owner) return 0;
    // Owner and tier are copied first because tileRef may store a wild tile, and nothing is read
    // through the tile reference after that. Four friendly neighbours at tier 2 give 4 × 1.5 = 6.
    const std::string marketOwner = *owner;
    const std::int64_t tier = tile.structureTier;
    std::int64_t friendly = 0;
    for (const auto& neighbour : tile.coordinate.neighbors())
        if (isOwnedBy(tileRef(neighbour), marketOwner)) ++friendly;
    return static_cast<double>(friendly) * marketTierWeight(tier);
}

std::int64_t GameWorldEngine::tradeRouteIncome(const std::string& playerID) const {
    std::int64_t income = 0;
    // Both ends of an active route get the full bonus.
    for (const TradeRoute& route : world_.tradeRoutes)
        if (route.status == TradeRouteStatus::active &&
            (route.ownerFactionId == playerID || route.partnerFactionId == playerID))
            income += route.yieldBonus;
    return income;
}

std::int64_t GameWorldEngine::addReserveHX(std::int64_t amount, const std::string& playerID, bool respectVaultCap) {
    if (amount <= 0) return 0;
    if (!findPlayer(playerID)) return 0;
    std::int64_t credit = amount;
    if (respectVaultCap) {
        const std::int64_t headroom = maxReserveHXCapacity(playerID) - findPlayer(playerID)->hxBalance;
        if (headroom <= 0) return 0;
        // With a capacity of 100 and a balance of 95, an amount of 10 credits 5; the caller learns
        // this from the return value.
        credit = std::min(headroom, amount);
    }
    findPlayer(playerID)->hxBalance += credit;
    return credit;
}

GameWorldEngine::TickHXCredit GameWorldEngine::creditTickHXIncome(const std::string& playerID) {
    if (!findPlayer(playerID)) return {};
    const auto ownedCount = static_cast<std::int64_t>(ownedTileCount(playerID));
    // Fetched for the result alone: perMinuteHXRate already includes it, so adding it to the total
    // would pay it twice.
    const std::int64_t tradeBonus = tradeRouteIncome(playerID);
    const double rate = perMinuteHXRate(playerID);
    const double multiplier = passiveYieldMultiplier(playerID);
    const std::int64_t vault = maxReserveHXCapacity(playerID);

    if (findPlayer(playerID)->hxBalance >= vault) {
        // A full reserve drops the fraction too, so no hidden income builds up while nothing can
        // be credited.
        transient_.fractionalHXReserveByPlayer.erase(playerID);
        return {0, ownedCount, tradeBonus};
    }
    const auto carried = transient_.fractionalHXReserveByPlayer.find(playerID);
    const double total =
        rate * multiplier + (carried == transient_.fractionalHXReserveByPlayer.end() ? 0.0 : carried->second);
    // A rate of 2.5 at multiplier 0.5 with 0.25 carried makes 1.5, so 1 is paid and 0.5 waits.
    const std::int64_t whole = wholeHX(total);
    const std::int64_t credited = addReserveHX(whole, playerID, true);

    if (findPlayer(playerID)->hxBalance >= vault) {
        transient_.fractionalHXReserveByPlayer.erase(playerID);
    } else {
        // wholeHX may round up within its tolerance, which would leave a tiny negative remainder;
        // that counts as zero.
        const double remainder = std::max(total - static_cast<double>(whole), 0.0);
        if (remainder <= roundingTolerance)
            transient_.fractionalHXReserveByPlayer.erase(playerID);
        else
            transient_.fractionalHXReserveByPlayer[playerID] = remainder;
    }
    return {credited, ownedCount, tradeBonus};
}

ResourceBundle GameWorldEngine::resources(const std::string& playerID) const {
    const auto it = world_.playerResources.find(playerID);
    return it == world_.playerResources.end() ? ResourceBundle() : it->second;
}

} // namespace tessavo
