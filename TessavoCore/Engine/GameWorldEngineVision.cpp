/*
 * Works out what a player can see and reach, and makes the tile changes that go with it. Most
 * queries start from the tile store's index of owned coordinates and derive distances, frontiers
 * or the discovered area from it. Tile lists are read through tileRef, which generates missing
 * tiles, so even a query can add tiles to the world. The terrain setters store a changed tile and
 * then correct its owner's resource stock, so that the stock follows the tile's natural resources.
 */
#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace tessavo {

namespace {

// Reads each coordinate through the engine (generating missing tiles) and returns them in q, r order.
template <typename Read>
std::vector<HexTile> readSorted(std::vector<HexCoordinate> coordinates, Read read) {
    // Coordinates may come from a hash set, whose order is unspecified; sorting gives the same
    // list for the same hexes.
    std::sort(coordinates.begin(), coordinates.end());
    std::vector<HexTile> out;
    out.reserve(coordinates.size());
    for (const auto& c : coordinates) out.push_back(read(c));
    return out;
}

} // namespace

std::int64_t GameWorldEngine::effectiveVisionRadius(const std::string& playerID,
                                                    std::optional<std::int64_t> baseRadius) const {
    const std::int64_t base = baseRadius.value_or(visionRadius_);
    if (playerID != localPlayerID) return base;
    const PlayerState* player = findPlayer(playerID);
    const bool walking = player && player->activeStride.has_value();
    // The mastery record belongs to the world, not to a player, which is why other players left
    // with the plain base above. A walking local explorer of tier 3 with a base of 2 sees 3 hexes
    // far.
    const bool explorerTier3 = world_.playstyleMastery && world_.playstyleMastery->playstyle == Playstyle::explorer &&
                               world_.playstyleMastery->tier >= 3;
    return walking && explorerTier3 ? base + 1 : base;
}

std::optional<std::int64_t> GameWorldEngine::minDistanceToOwned(const HexCoordinate& coordinate,
                                                                const std::string& playerID) const {
    const auto* owned = tiles_.ownedCoordinates(playerID);
    // No territory gives no distance at all, which callers must keep apart from 0, the answer for
    // a hex the player owns.
    if (!owned || owned->empty()) return std::nullopt;
    if (owned->count(coordinate)) return 0;
    // The starting maximum cannot be returned, because the set is not empty and its first distance
    // replaces it. The scan visits each owned hex, so its cost grows with the territory.
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const auto& c : *owned) best = std::min(best, coordinate.distance(c));
    return best;
}

bool GameWorldEngine::isAdjacentToOwnedTile(const HexCoordinate& coordinate, const std::string& playerID) const {
    const auto* owned = tiles_.ownedCoordinates(playerID);
    // A hex the player already owns does not count as adjacent, even when its neighbours are owned
    // too.
    if (!owned || owned->count(coordinate)) return false;
    for (const auto& neighbour : coordinate.neighbors())
        if (owned->count(neighbour)) return true;
    return false;
}

std::vector<HexTile> GameWorldEngine::adjacentWildTiles(const std::string& playerID) {
    std::vector<HexCoordinate> frontier;
    std::unordered_set<HexCoordinate> seen;
    for (const HexTile& owned : ownedTiles(playerID)) {
        for (const auto& neighbour : owned.coordinate.neighbors()) {
            // A wild hex that borders three owned tiles is met three times, but insert reports
            // success only the first time, so it is listed once.
            if (isWildTile(tileRef(neighbour)) && seen.insert(neighbour).second) frontier.push_back(neighbour);
        }
    }
    return readSorted(std::move(frontier), [&](const HexCoordinate& c) { return tileRef(c); });
}

std::vector<HexTile> GameWorldEngine::ownedAndAdjacentWildTiles(const std::string& playerID) {
    if (!world_.hasPlacedHomeBase) return {};
    std::vector<HexTile> out = ownedTiles(playerID);
    std::vector<HexTile> frontier = adjacentWildTiles(playerID);
    out.insert(out.end(), std::make_move_iterator(frontier.begin()), std::make_move_iterator(frontier.end()));
    // The two lists share no hex, since one holds owned tiles and the other wild ones, so joining
    // them needs no duplicate check. The joined list still has to be sorted as a whole.
    std::sort(out.begin(), out.end(), [](const HexTile& a, const HexTile& b) { return a.coordinate < b.coordinate; });
    return out;
}

std::vector<HexTile> GameWorldEngine::discoveredTiles(const std::string& playerID,
                                                      std::optional<std::int64_t> visionRadius) {
    if (!world_.hasPlacedHomeBase) return {};
    // One radius serves every disc below, so allied territory is seen as far as the asking player
    // sees, not by the ally's own reach.
    const std::int64_t r = effectiveVisionRadius(playerID, visionRadius);
    std::unordered_set<HexCoordinate> gathered;
    const auto addDiscs = [&](const std::string& owner) {
        if (const auto* owned = tiles_.ownedCoordinates(owner))
            for (const auto& c : *owned)
                for (const auto& hex : c.hexesWithin(r)) gathered.insert(hex);
    };

    addDiscs(playerID);
    // A coalition ally adds the discs around its territory and its discovered coordinates, but not
    // its footsteps or its current stride.
    for (const auto& [factionID, relation] : world_.diplomaticRelations) {
        if (relation != DiplomaticRelation::coalitionAlly) continue;
        addDiscs(factionID);
        if (const PlayerState* ally = findPlayer(factionID))
            gathered.insert(ally->discoveredCoordinates.begin(), ally->discoveredCoordinates.end());
    }
    if (const PlayerState* player = findPlayer(playerID)) {
        gathered.insert(player->discoveredCoordinates.begin(), player->discoveredCoordinates.end());
        gathered.insert(player->footstepVisitedCoordinates.begin(), player->footstepVisitedCoordinates.end());
        if (const auto& stride = player->activeStride) {
            gathered.insert(stride->pathCoordinates.begin(), stride->pathCoordinates.end());
            // The walked path counts for any player; the disc around the current tile needs the
            // same conditions as the radius bonus, so r already includes the extra hex here.
            if (playerID == localPlayerID && world_.playstyleMastery &&
                world_.playstyleMastery->playstyle == Playstyle::explorer && world_.playstyleMastery->tier >= 3)
                for (const auto& hex : stride->currentTile.hexesWithin(r)) gathered.insert(hex);
        }
    }
    // Human territory is always on the map, whoever asks.
    for (const auto& [owner, coordinates] : tiles_.ownersIndex()) {
        // Computer owners are filtered out by faction id or by the flag on their player state. An
        // owner with no player state at all passes both tests and is shown.
        if (world_.aiFactions.count(owner)) continue;
        const PlayerState* ownerState = findPlayer(owner);
        if (ownerState && ownerState->isAI) continue;
        gathered.insert(coordinates.begin(), coordinates.end());
    }
    // Seeing one tile of a raider horde shows the whole horde.
    std::set<std::string> raidersInView;
    for (const auto& c : gathered) {
        // Looks in the store directly, so the search for raiders generates no tiles.
        const HexTile* stored = tiles_.find(c);
        if (!stored) continue;
        if (const std::string* owner = ownerOf(*stored); owner && isRaiderFaction(*owner)) raidersInView.insert(*owner);
    }
    // Runs after the search has ended, because inserting into the hash set during that loop could
    // rehash it and invalidate its iterators. The names therefore wait in a set of their own.
    for (const auto& raider : raidersInView)
        if (const auto* owned = tiles_.ownedCoordinates(raider)) gathered.insert(owned->begin(), owned->end());

    return readSorted(std::vector<HexCoordinate>(gathered.begin(), gathered.end()),
                      [&](const HexCoordinate& c) { return tileRef(c); });
}

void GameWorldEngine::revealVisionRadius(const HexCoordinate& around, const std::string& playerID) {
    const std::int64_t r = effectiveVisionRadius(playerID);
    for (const auto& hex : around.hexesWithin(r)) {
        // Most hexes are known already: only those that are not are copied.
        const HexTile& stored = tileRef(hex);
        if (stored.discoveredByPlayerIDs.count(playerID)) continue;
        HexTile tile = stored;
        tile.discoveredByPlayerIDs.insert(playerID);
        tiles_.store(std::move(tile));
    }
}

void GameWorldEngine::updateTileGeographyBiome(const HexCoordinate& at, TerrainBiome biome,
                                               const std::optional<HexCoordinate>& globalSeedCoordinate,
                                               bool allowOwnedMutation) {
    const HexTile& current = tileRef(at);
    if (!isWildTile(current) && !allowOwnedMutation) return;
    HexTile changed = current;
    changed.applyClassifiedBiome(biome, globalSeedCoordinate);
    // An unchanged tile ends here, with no store and no change to the owner's stock.
    if (changed.biome == current.biome && changed.naturalResources == current.naturalResources) return;
    // Copied before the store below, since current refers to the stored tile that is about to be
    // replaced.
    const ResourceBundle oldResources = current.naturalResources;
    const ResourceBundle newResources = changed.naturalResources;
    const std::string* owner = ownerOf(changed);
    // The owner pointer leads into the tile that is moved away next, so the id is copied first.
    const std::optional<std::string> ownerID = owner ? std::optional<std::string>(*owner) : std::nullopt;
    tiles_.store(std::move(changed));
    if (ownerID) {
        ResourceBundle& stock = world_.playerResources[*ownerID];
        // Swaps the tile's old share for the new one: with 10 of a resource in stock and a tile
        // going from 2 to 3, the stock becomes 11.
        stock.subtract(oldResources);
        stock.add(newResources);
    }
}

void GameWorldEngine::lockPreviewTileTerrain(const HexCoordinate& at, TerrainBiome biome,
                                             const ResourceBundle& naturalResources) {
    // Unlike updateTileGeographyBiome, this writes the given biome and resources as they are, on
    // owned tiles too and without first testing for a difference. The stock correction below works
    // the same way.
    HexTile tile = tileRef(at);
    const ResourceBundle oldResources = tile.naturalResources;
    tile.biome = biome;
    tile.naturalResources = naturalResources;
    const std::string* owner = ownerOf(tile);
    const std::optional<std::string> ownerID = owner ? std::optional<std::string>(*owner) : std::nullopt;
    tiles_.store(std::move(tile));
    if (ownerID) {
        ResourceBundle& stock = world_.playerResources[*ownerID];
        stock.subtract(oldResources);
        stock.add(naturalResources);
    }
}

} // namespace tessavo
