/*
 * Lets two kinds of structure act on the stacks around them: a Spring adds HX to its owner's
 * adjacent tiles, a Siphon takes HX from adjacent hostile ones. Both passes list their structures
 * first, then read each tile again when its turn comes, because earlier structures may have
 * changed the store. Each gathers candidate neighbours, sorts them by hx with the coordinate
 * breaking ties, and works on as many as the tier allows. Stolen HX goes to the Siphon's own tile
 * through raiseOwnedTileHX, and the rest is offered to the owner's reserve.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace tessavo {

namespace {

constexpr std::int64_t maxSiphonDrains = 3;

bool carries(const HexTile& tile, RegionalImprovement improvement) {
    return tile.improvement && *tile.improvement == improvement;
}

// How many neighbours one Spring feeds, at one HX each: tier 1 feeds 2, tier 2 feeds 4, and tier 3
// or above feeds 6, which is every neighbour a hex has.
std::int64_t springPulse(std::int64_t tier) {
    if (tier <= 1) return 2;
    if (tier == 2) return 4;
    return 6;
}

// How many stacks one Siphon drains: tiers up to 1 give 1, tier 2 gives 2, and tier 5 is held to
// 3. The result is at least 1, so the later cast to an unsigned size cannot wrap.
std::int64_t siphonStrength(std::int64_t tier) { return tier >= 2 ? std::min(tier, maxSiphonDrains) : 1; }

// Owned, unbesieged tiles with this structure, by q then r. Structures act one after the other in this
// order, each seeing what the ones before it changed.
std::vector<HexCoordinate> structureCoordinates(const TileStore& store, RegionalImprovement improvement) {
    // Callers get a list of their own, so they can store tiles while walking it.
    std::vector<HexCoordinate> found;
    for (const auto& coordinate : store.structureCoordinates()) {
        const HexTile& tile = *store.find(coordinate);
        if (!isWildTile(tile) && carries(tile, improvement) && !tile.isUnderSiege) found.push_back(coordinate);
    }
    return found;
}

} // namespace

std::int64_t GameWorldEngine::processSprings(const std::optional<HexCoordinate>& onlyCoordinate) {
    std::int64_t total = 0;
    for (const auto& coordinate : structureCoordinates(tiles_, RegionalImprovement::spring)) {
        if (onlyCoordinate && *onlyCoordinate != coordinate) continue;
        const HexTile* spring = tiles_.find(coordinate);
        if (!spring || isWildTile(*spring) || !carries(*spring, RegionalImprovement::spring)) continue;
        if (spring->isUnderSiege) continue;
        // Copied, since the loops below store tiles while the name is still needed.
        const std::string owner = *ownerOf(*spring);
        if (isAuthoritativeMultiplayerClient_ && owner != localPlayerID) continue;
        const std::int64_t tier = spring->structureTier;

        struct Candidate {
            HexCoordinate coordinate;
            std::int64_t hx;
        };
        std::vector<Candidate> candidates;
        for (const auto& neighbour : coordinate.neighbors()) {
            // Reading through tileRef stores a wild tile where none existed, so a Spring can add
            // tiles to the map; such a tile then fails the owner test.
            const HexTile& tile = tileRef(neighbour);
            if (!isOwnedBy(tile, owner) || tile.isUnderSiege) continue;
            // Full stacks are left out here, so they do not use up the pulse. A tier 1 Spring
            // beside stacks of 5, 1 and 3 with room left feeds the 1 and the 3.
            if (tile.hx < maxTileHXCapacity(neighbour, owner)) candidates.push_back({neighbour, tile.hx});
        }
        // The weakest stacks first.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.hx != b.hx) return a.hx < b.hx;
            return a.coordinate < b.coordinate;
        });

        const auto fed = std::min<std::size_t>(static_cast<std::size_t>(springPulse(tier)), candidates.size());
        std::int64_t gain = 0;
        for (std::size_t i = 0; i < fed; ++i) {
            const HexCoordinate& target = candidates[i].coordinate;
            HexTile tile = tileRef(target);
            if (!isOwnedBy(tile, owner)) continue;
            const std::int64_t before = tile.hx;
            tile.hx = std::min(tile.hx + 1, maxTileHXCapacity(target, owner));
            // Being fed counts as tending, so the tile's neglect count starts again from zero.
            tile.lastTendedTurn = world_.currentTurn;
            tile.turnsNeglected = 0;
            const std::int64_t after = tile.hx;
            tiles_.store(std::move(tile));
            gain += std::max<std::int64_t>(after - before, 0);
        }
        // A Spring that raised nothing logs no event.
        if (gain < 1) continue;
        total += gain;
        emitShardEvent(coordinate.shardID(), coordinate,
                       "⛲️ Spring at " + coordinate.description() + " (Tier " + std::to_string(tier) + ") bubbled +" +
                           std::to_string(gain) + " HX onto adjacent friendly stacks!");
    }
    return total;
}

std::int64_t GameWorldEngine::processSiphons(const std::optional<HexCoordinate>& onlyCoordinate) {
    std::int64_t total = 0;
    for (const auto& coordinate : structureCoordinates(tiles_, RegionalImprovement::siphon)) {
        if (onlyCoordinate && *onlyCoordinate != coordinate) continue;
        const HexTile* siphon = tiles_.find(coordinate);
        // An earlier Siphon in the same pass may have wiped out this one's stack, so ownership,
        // structure and siege are tested again.
        if (!siphon || isWildTile(*siphon) || !carries(*siphon, RegionalImprovement::siphon) || siphon->isUnderSiege)
            continue;
        const std::string owner = *ownerOf(*siphon);
        const std::int64_t tier = siphon->structureTier;

        // Only stored neighbours: a Siphon never generates tiles.
        struct Candidate {
            HexCoordinate coordinate;
            std::int64_t hx;
        };
        std::vector<Candidate> candidates;
        for (const auto& neighbour : coordinate.neighbors()) {
            const HexTile* tile = tiles_.find(neighbour);
            if (!tile || !isHostileTarget(*tile, owner)) continue;
            // A home base needs 2 HX to be a candidate, as it must keep its last one; other tiles
            // can be drained from 1.
            if (tile->hx < (tile->isHomeBase ? 2 : 1)) continue;
            candidates.push_back({neighbour, tile->hx});
        }
        // The richest stacks first.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            if (a.hx != b.hx) return a.hx > b.hx;
            return a.coordinate < b.coordinate;
        });

        const auto drains = std::min<std::size_t>(static_cast<std::size_t>(siphonStrength(tier)), candidates.size());
        std::int64_t stolen = 0;
        for (std::size_t i = 0; i < drains; ++i) {
            const HexTile* stored = tiles_.find(candidates[i].coordinate);
            if (!stored || isWildTile(*stored) || stored->starterShieldTurns > 0) continue;
            if (stored->isHomeBase && stored->hx < 2) continue;
            // A home base at 2 drops to 1 and an ordinary stack at 4 drops to 3; only an ordinary
            // stack on its last HX takes the other branch.
            if (stored->isHomeBase || stored->hx > 1) {
                HexTile tile = *stored;
                tile.hx -= 1;
                tiles_.store(std::move(tile));
            } else {
                // The last HX goes: the stack is wiped out and the owner loses the tile's resources.
                neutralizeTileToWild(candidates[i].coordinate);
            }
            stolen += 1;
        }
        if (stolen < 1) continue;

        // With 3 stolen and room for 1 on the Siphon's tile, added is 1 and the other 2 go to
        // addReserveHX.
        const std::int64_t added = raiseOwnedTileHX(coordinate, stolen, owner);
        // What the Siphon's tile cannot hold spills into the reserve, as far as the vault takes it.
        if (stolen - added > 0) addReserveHX(stolen - added, owner, true);
        // The total counts what was taken from the hostile stacks, whether or not the tile and the
        // reserve could hold it.
        total += stolen;
        emitShardEvent(coordinate.shardID(), coordinate,
                       "⚡️ Siphon at " + coordinate.description() + " (Tier " + std::to_string(tier) + ") stole " +
                           std::to_string(stolen) + " HX from hostile border!");
    }
    return total;
}

// Adds up to the tile's capacity and returns the HX really gained, so the caller can place the
// rest: 9 HX plus 3 under a capacity of 10 returns 1. A tile that is not stored or not owned by
// this player is left alone and returns 0.
std::int64_t GameWorldEngine::raiseOwnedTileHX(const HexCoordinate& at, std::int64_t amount,
                                               const std::string& playerID) {
    if (amount <= 0) return 0;
    const HexTile* stored = tiles_.find(at);
    if (!stored || !isOwnedBy(*stored, playerID)) return 0;
    HexTile tile = *stored;
    const std::int64_t before = tile.hx;
    tile.hx = std::min(tile.hx + amount, maxTileHXCapacity(at, playerID));
    // A tile already at capacity gains nothing but still counts as tended this turn.
    tile.lastTendedTurn = world_.currentTurn;
    tile.turnsNeglected = 0;
    const std::int64_t after = tile.hx;
    tiles_.store(std::move(tile));
    return std::max<std::int64_t>(after - before, 0);
}

} // namespace tessavo
