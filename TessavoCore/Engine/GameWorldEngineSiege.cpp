#include "Engine/GameWorldEngine.h"

#include "Engine/EngineSupport.h"

#include <algorithm>
#include <array>
#include <deque>
#include <limits>
#include <cstdint>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace tessavo {

namespace {

constexpr std::int64_t tendedHomeDistance = 2;

// Flags of a cell of the grid laid over a territory and the ring around it.
constexpr std::uint8_t inTerritory = 1;
constexpr std::uint8_t visitedCell = 2;
constexpr std::uint8_t borderCell = 4;

// Territories are flooded over a grid of a byte a cell kept across territories and turns: a flood leaves
// clean every cell it marked, so only a territory outside the grid's box lays out a new one (with room to
// spare). A box of up to this many times the land's size, or the smallest grid, is laid out; a territory
// spread wider is walked through chunks made as it is touched instead.
constexpr std::int64_t gridCellsPerTile = 64;
constexpr std::int64_t smallestGrid = 1 << 20;

// Flags of a territory spread too wide for one grid: square chunks of cells, made when first touched. Walks
// mostly step to a neighbour in the chunk last used, which then skips the chunk lookup.
class ChunkedFlags {
public:
    void reset() {
        index_.clear();
        used_ = 0;
        lastKey_ = {std::numeric_limits<std::int64_t>::min(), 0};
        last_ = nullptr;
    }

    std::uint8_t& operator[](const HexCoordinate& c) {
        const Key key{c.q >> chunkShift, c.r >> chunkShift};
        if (key != lastKey_ || !last_) {
            auto [it, added] = index_.try_emplace(key, used_);
            if (added) {
                if (used_ == chunks_.size()) chunks_.emplace_back();
                chunks_[used_].fill(0);
                ++used_;
            }
            lastKey_ = key;
            last_ = chunks_[it->second].data();
        }
        return last_[static_cast<std::size_t>(((c.q & chunkMask) << chunkShift) | (c.r & chunkMask))];
    }

private:
    static constexpr std::int64_t chunkShift = 4;
    static constexpr std::int64_t chunkMask = (std::int64_t{1} << chunkShift) - 1;
    struct Key {
        std::int64_t q;
        std::int64_t r;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(k.q) * 0x9E3779B97F4A7C15ULL ^
                                              static_cast<std::uint64_t>(k.r));
        }
    };
    std::unordered_map<Key, std::uint32_t, KeyHash> index_;
    std::deque<std::array<std::uint8_t, std::size_t{1} << (2 * chunkShift)>> chunks_;
    std::uint32_t used_ = 0;
    Key lastKey_{std::numeric_limits<std::int64_t>::min(), 0};
    std::uint8_t* last_ = nullptr;
};

// Kept across turns: the territories are flooded every turn.
struct PocketScratch {
    std::vector<std::uint8_t> cells;
    // The grid's box: its first q and r, and its extent along r.
    std::int64_t gridQ = 0;
    std::int64_t gridR = 0;
    std::int64_t gridWidth = 0;
    std::int64_t gridHeight = 0;
    // False while a flood may have left marks (it did not finish): the grid is laid out afresh.
    bool gridClean = true;
    ChunkedFlags chunked;
    // The territory's coordinates in its order, walked several times.
    std::vector<HexCoordinate> land;
    std::vector<HexCoordinate> pocket;
    std::vector<HexCoordinate> border;
};

// Out of line: a reference to a thread's own variable would otherwise be looked up again at every use.
[[gnu::noinline]] PocketScratch& pocketScratch() {
    thread_local PocketScratch scratch;
    return scratch;
}

// Floods every pocket of the territory, in the territory's order, over flags read through `cellAt`; each
// pocket goes to `found` with its border in the order the walk met it.
template <typename CellAt, typename Found>
void floodPockets(const std::vector<HexCoordinate>& territory, PocketScratch& scratch, CellAt&& cellAt,
                  Found&& found) {
    std::vector<HexCoordinate>& pocket = scratch.pocket;
    std::vector<HexCoordinate>& border = scratch.border;
    const auto& directions = HexCoordinate::directions();
    for (const auto& c : territory) cellAt(c) = inTerritory;
    for (const auto& start : territory) {
        if (cellAt(start) & visitedCell) continue;
        // Breadth first, the pocket list doubling as the queue. A neighbour outside the territory is on the
        // border; the walk meets the border in the order a pass over the pocket's neighbours would.
        pocket.clear();
        border.clear();
        pocket.push_back(start);
        cellAt(start) |= visitedCell;
        for (std::size_t head = 0; head < pocket.size(); ++head) {
            const HexCoordinate current = pocket[head];
            for (const auto& d : directions) {
                const HexCoordinate next{current.q + d.dq, current.r + d.dr};
                std::uint8_t& cell = cellAt(next);
                if (cell & inTerritory) {
                    if (!(cell & visitedCell)) {
                        cell |= visitedCell;
                        pocket.push_back(next);
                    }
                } else if (!(cell & borderCell)) {
                    cell |= borderCell;
                    border.push_back(next);
                }
            }
        }
        for (const auto& hex : border) cellAt(hex) &= static_cast<std::uint8_t>(~borderCell);
        found(pocket, border);
    }
}

} // namespace

void GameWorldEngine::findEncircledPockets(const std::string& owner, const TileStore::OwnedSet& territory,
                                           std::vector<HexCoordinate>& encircled) {
    if (territory.empty()) return;
    PocketScratch& scratch = pocketScratch();

    // A pocket is closed when every hex around it belongs to someone else who is not an ally. The border
    // is read in the order the walk met it, and only up to the first open hex, as it may store wild tiles.
    const auto keepClosed = [&](const std::vector<HexCoordinate>& pocket, const std::vector<HexCoordinate>& border) {
        if (border.empty()) return;
        // Border hexes mostly share an owner: one already found hostile is not looked up again.
        const std::string* lastClosing = nullptr;
        for (const auto& hex : border) {
            const std::string* borderOwner = ownerOf(tileRef(hex));
            if (!borderOwner) return;
            if (lastClosing && *borderOwner == *lastClosing) continue;
            if (*borderOwner == owner || isAllied(owner, *borderOwner)) return;
            lastClosing = borderOwner;
        }
        encircled.insert(encircled.end(), pocket.begin(), pocket.end());
    };

    // The grid covers the territory and one hex around it.
    std::vector<HexCoordinate>& land = scratch.land;
    land.assign(territory.begin(), territory.end());
    const std::int64_t minQ = land.front().q - 1;
    const std::int64_t maxQ = land.back().q + 1;
    std::int64_t minR = land.front().r;
    std::int64_t maxR = minR;
    for (const auto& c : land) {
        minR = std::min(minR, c.r);
        maxR = std::max(maxR, c.r);
    }
    minR -= 1;
    maxR += 1;
    const auto limit = std::max<std::int64_t>(
        smallestGrid, gridCellsPerTile * static_cast<std::int64_t>(std::max(tiles_.size(), territory.size())));
    // In 128 bits: a territory may be spread over any part of the grid.
    const auto inside = [&](std::int64_t from, std::int64_t to, std::int64_t start, std::int64_t extent) {
        return static_cast<__int128>(from) >= start &&
               static_cast<__int128>(to) < static_cast<__int128>(start) + extent;
    };
    if (!scratch.gridClean || !inside(minQ, maxQ, scratch.gridQ, scratch.gridWidth) ||
        !inside(minR, maxR, scratch.gridR, scratch.gridHeight)) {
        // Over the old box too when that fits, so that the box soon holds every territory.
        __int128 fromQ = minQ, toQ = maxQ, fromR = minR, toR = maxR;
        const bool hadGrid = scratch.gridClean && scratch.gridWidth > 0;
        const auto lay = [&](__int128 q0, __int128 q1, __int128 r0, __int128 r1, bool withSpare) {
            const __int128 width = q1 - q0 + 1;
            const __int128 depth = r1 - r0 + 1;
            // Room for the land to grow by half its extent each way.
            const __int128 spareQ = withSpare ? width / 2 + 8 : 0;
            const __int128 spareR = withSpare ? depth / 2 + 8 : 0;
            const __int128 w = width + 2 * spareQ;
            const __int128 d = depth + 2 * spareR;
            if (w > limit || d > limit || w * d > limit) return false;
            if (q0 - spareQ < std::numeric_limits<std::int64_t>::min() ||
                r0 - spareR < std::numeric_limits<std::int64_t>::min() ||
                q1 + spareQ > std::numeric_limits<std::int64_t>::max() ||
                r1 + spareR > std::numeric_limits<std::int64_t>::max())
                return false;
            scratch.gridQ = static_cast<std::int64_t>(q0 - spareQ);
            scratch.gridR = static_cast<std::int64_t>(r0 - spareR);
            scratch.gridWidth = static_cast<std::int64_t>(w);
            scratch.gridHeight = static_cast<std::int64_t>(d);
            // A clean grid is all zeros whatever its box: only the cells it lacks are added.
            if (scratch.cells.size() < static_cast<std::size_t>(w * d))
                scratch.cells.resize(static_cast<std::size_t>(w * d), 0);
            return true;
        };
        const __int128 oldQ = scratch.gridQ, oldR = scratch.gridR;
        const __int128 oldToQ = oldQ + scratch.gridWidth - 1, oldToR = oldR + scratch.gridHeight - 1;
        scratch.gridWidth = scratch.gridHeight = 0;
        if (!scratch.gridClean) scratch.cells.clear();
        scratch.gridClean = true;
        if (!(hadGrid && lay(std::min(fromQ, oldQ), std::max(toQ, oldToQ), std::min(fromR, oldR),
                             std::max(toR, oldToR), true)) &&
            !lay(fromQ, toQ, fromR, toR, true))
            lay(fromQ, toQ, fromR, toR, false);
    }
    if (inside(minQ, maxQ, scratch.gridQ, scratch.gridWidth) && inside(minR, maxR, scratch.gridR, scratch.gridHeight)) {
        const std::int64_t gridQ = scratch.gridQ;
        const std::int64_t gridR = scratch.gridR;
        const std::int64_t height = scratch.gridHeight;
        std::uint8_t* cells = scratch.cells.data();
        const auto cellAt = [&](const HexCoordinate& c) -> std::uint8_t& {
            return cells[static_cast<std::size_t>((c.q - gridQ) * height + (c.r - gridR))];
        };
        scratch.gridClean = false;
        floodPockets(land, scratch, cellAt, keepClosed);
        // The flood marked the territory's cells only (the border marks go as each pocket is done).
        for (const auto& c : land) cellAt(c) = 0;
        scratch.gridClean = true;
        return;
    }

    ChunkedFlags& chunked = scratch.chunked;
    chunked.reset();
    floodPockets(
        land, scratch, [&](const HexCoordinate& c) -> std::uint8_t& { return chunked[c]; }, keepClosed);
}

std::set<HexCoordinate> GameWorldEngine::detectEncircledPockets() {
    // A territory's pockets depend on its own tiles, the owners of the hexes around it and the relations
    // only, so a turn works out again just the territories that a change of owner touched.
    const TileStore::OwnershipChanges& changes = tiles_.takeOwnershipChanges();
    const bool everything = !pocketCache_ || changes.whole || pocketCache_->relations != world_.diplomaticRelations ||
                            pocketCache_->pairwiseRelations != world_.pairwiseDiplomaticRelations;
    if (!everything && changes.coordinates.empty() && changes.owners.empty()) return pocketCache_->pockets;

    if (everything) {
        pocketCache_ = PocketCache{world_.diplomaticRelations, world_.pairwiseDiplomaticRelations, {}, {}};
    }
    PocketCache& cache = *pocketCache_;
    // Reading border hexes may store new wild tiles; those belong to no one, so the owner index stays as it is.
    const auto& owners = tiles_.ownersIndex();
    std::unordered_set<std::string> touched(changes.owners.begin(), changes.owners.end());
    for (const auto& coordinate : changes.coordinates)
        for (const auto& neighbour : coordinate.neighbors())
            if (const HexTile* tile = tiles_.find(neighbour))
                if (const std::string* owner = ownerOf(*tile)) touched.insert(*owner);
    for (auto it = cache.byOwner.begin(); it != cache.byOwner.end();) {
        if (!owners.count(it->first) || touched.count(it->first))
            it = cache.byOwner.erase(it);
        else
            ++it;
    }

    // In the owner index's order, as a pass over every territory would read (and store) border hexes.
    for (const auto& [owner, territory] : owners) {
        if (!everything && !touched.count(owner)) continue;
        std::vector<HexCoordinate>& encircled = cache.byOwner[owner];
        encircled.clear();
        findEncircledPockets(owner, territory, encircled);
        if (encircled.empty()) cache.byOwner.erase(owner);
    }

    cache.pockets.clear();
    for (const auto& [owner, encircled] : cache.byOwner) cache.pockets.insert(encircled.begin(), encircled.end());
    return cache.pockets;
}

std::set<HexCoordinate> GameWorldEngine::updateSiegeStatus() {
    const std::set<HexCoordinate> pockets = detectEncircledPockets();
    // Only tiles entering or leaving a pocket change: those in exactly one of the two sets.
    std::vector<HexCoordinate> coordinates;
    const auto& besieged = tiles_.besiegedCoordinates();
    std::set_symmetric_difference(pockets.begin(), pockets.end(), besieged.begin(), besieged.end(),
                                  std::back_inserter(coordinates));

    for (const auto& coordinate : coordinates) {
        const HexTile& stored = *tiles_.find(coordinate);
        const bool encircled = pockets.count(coordinate) != 0;
        if (encircled == stored.isUnderSiege) continue;
        HexTile tile = stored;
        tile.isUnderSiege = encircled;
        tiles_.store(std::move(tile));
        emitShardEvent(coordinate.shardID(), coordinate,
                       encircled ? "⚠️ Territory at " + coordinate.description() +
                                       " is encircled and Under Siege! Supply lines severed."
                                 : "🕊️ Encirclement broken at " + coordinate.description() + ". Siege lifted!");
    }
    return pockets;
}

void GameWorldEngine::evaluateStewardshipDecay() {
    std::vector<HexCoordinate> coordinates;
    coordinates.reserve(tiles_.size());
    for (const auto& [coordinate, tile] : tiles_.all()) coordinates.push_back(coordinate);

    const auto isTended = [&](const HexTile& tile, const std::string& owner) {
        if (const PlayerState* player = findPlayer(owner);
            player && tile.coordinate.distance(player->homeBaseCoordinate) <= tendedHomeDistance)
            return true;
        if (tile.improvement) return true;
        for (const auto& neighbour : tile.coordinate.neighbors()) {
            const HexTile* next = tiles_.find(neighbour);
            if (next && isOwnedBy(*next, owner) && next->improvement) return true;
        }
        return false;
    };

    for (const auto& coordinate : coordinates) {
        HexTile tile = *tiles_.find(coordinate);
        const std::string* ownerPointer = ownerOf(tile);
        if (!ownerPointer) continue;
        const std::string owner = *ownerPointer;
        if (isTended(tile, owner)) {
            tile.turnsNeglected = 0;
            tiles_.store(std::move(tile));
            continue;
        }
        tile.turnsNeglected += 1;
        if (tile.turnsNeglected < HexTile::neglectThresholdTurns) {
            tiles_.store(std::move(tile));
            continue;
        }
        if (tile.hx >= 2) {
            tile.hx -= 1;
            const std::string message = "🍂 Neglected outer tile at " + coordinate.description() +
                                        " weathered from lack of stewardship (-1 HX, now ⬡" + std::to_string(tile.hx) +
                                        ").";
            tiles_.store(std::move(tile));
            emitShardEvent(coordinate.shardID(), coordinate, message);
        } else if (!tile.isHomeBase) {
            tile.ownership = TileOwnership::wild();
            tile.hx = 0;
            tile.improvement.reset();
            tile.turnsNeglected = 0;
            tile.isUnderSiege = false;
            tiles_.store(std::move(tile));
            emitShardEvent(coordinate.shardID(), coordinate,
                           "🍂 Neglected outer tile at " + coordinate.description() +
                               " collapsed from neglect and reverted to Wild!");
        } else {
            tiles_.store(std::move(tile));
        }
    }
}

} // namespace tessavo
