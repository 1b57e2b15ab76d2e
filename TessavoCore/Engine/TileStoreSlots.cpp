#include "Engine/TileStore.h"

#include <algorithm>
#include <limits>

namespace tessavo {

// The dense slot table beside the map: where a stored tile lives, by coordinate, and its HX.

const HexTile* TileStore::findOutside(const HexCoordinate& coordinate) const {
    const auto it = tiles_.find(coordinate);
    return it == tiles_.end() ? nullptr : &it->second;
}

HexTile** TileStore::slotOf(const HexCoordinate& coordinate) {
    const std::size_t entry = slots_.entryOf(coordinate);
    if (entry == Slots::outsideBox) return nullptr;
    std::uint32_t& chunk = slots_.directory[entry];
    if (chunk == 0) {
        slots_.cells.resize(slots_.cells.size() + Slots::chunkCells, nullptr);
        slots_.hx.resize(slots_.cells.size(), 0);
        chunk = static_cast<std::uint32_t>(slots_.cells.size() / Slots::chunkCells);
    }
    return &slots_.cells[Slots::cellOf(chunk, coordinate)];
}

void TileStore::placeSlot(const HexCoordinate& coordinate, HexTile* tile) {
    if (HexTile** slot = slotOf(coordinate)) {
        *slot = tile;
        slots_.hx[static_cast<std::size_t>(slot - slots_.cells.data())] = tile->hx;
        return;
    }
    ++slots_.outside;
    // Land grows at its edge: the box follows, with room to spare, so that it is rebuilt only now and then.
    if (tiles_.size() >= slots_.retryAt) rebuildSlots();
}

void TileStore::dropSlot(const HexCoordinate& coordinate) {
    if (const std::size_t entry = slots_.entryOf(coordinate); entry != Slots::outsideBox) {
        if (const std::uint32_t chunk = slots_.directory[entry]) slots_.cells[Slots::cellOf(chunk, coordinate)] = nullptr;
    } else if (slots_.outside > 0) {
        --slots_.outside;
    }
}

void TileStore::noteSlotHX(const HexCoordinate& coordinate, std::int64_t hx) {
    if (const std::size_t entry = slots_.entryOf(coordinate); entry != Slots::outsideBox)
        if (const std::uint32_t chunk = slots_.directory[entry]) slots_.hx[Slots::cellOf(chunk, coordinate)] = hx;
}

void TileStore::rebuildSlots() {
    slots_.minColumn = slots_.minRow = slots_.columns = slots_.rows = 0;
    slots_.directory.clear();
    slots_.cells.clear();
    slots_.hx.clear();
    slots_.outside = tiles_.size();
    slots_.retryAt = 0;
    if (tiles_.empty()) return;
    std::int64_t minQ = std::numeric_limits<std::int64_t>::max(), maxQ = std::numeric_limits<std::int64_t>::min();
    std::int64_t minR = minQ, maxR = maxQ;
    for (const auto& [coordinate, tile] : tiles_) {
        minQ = std::min(minQ, coordinate.q >> Slots::shift);
        maxQ = std::max(maxQ, coordinate.q >> Slots::shift);
        minR = std::min(minR, coordinate.r >> Slots::shift);
        maxR = std::max(maxR, coordinate.r >> Slots::shift);
    }
    // A directory of a few entries per tile at most: beyond that (a far outlier) the map answers until the
    // land has doubled.
    const double cap = static_cast<double>(std::max<std::size_t>(std::size_t{1} << 16, 4 * tiles_.size()));
    const double spanQ = static_cast<double>(maxQ) - static_cast<double>(minQ) + 1;
    const double spanR = static_cast<double>(maxR) - static_cast<double>(minR) + 1;
    if (spanQ * spanR > cap) {
        slots_.retryAt = 2 * tiles_.size() + 16;
        return;
    }
    std::int64_t marginQ = static_cast<std::int64_t>(spanQ) / 4 + 2;
    std::int64_t marginR = static_cast<std::int64_t>(spanR) / 4 + 2;
    if ((spanQ + 2.0 * static_cast<double>(marginQ)) * (spanR + 2.0 * static_cast<double>(marginR)) > cap)
        marginQ = marginR = 0;
    // Chunk numbers are a sixteenth of a hex's, so the margins cannot leave the 64-bit range.
    minQ -= marginQ;
    minR -= marginR;
    maxQ += marginQ;
    maxR += marginR;
    const auto columns = static_cast<std::uint64_t>(maxQ - minQ + 1);
    const auto rows = static_cast<std::uint64_t>(maxR - minR + 1);
    try {
        slots_.directory.assign(static_cast<std::size_t>(columns * rows), 0);
    } catch (const std::bad_alloc&) {
        // Without the table every read goes to the map, which is still right.
        slots_.directory.clear();
        slots_.retryAt = 2 * tiles_.size() + 16;
        return;
    }
    slots_.minColumn = static_cast<std::uint64_t>(minQ);
    slots_.minRow = static_cast<std::uint64_t>(minR);
    slots_.columns = columns;
    slots_.rows = rows;
    slots_.outside = 0;
    for (auto& [coordinate, tile] : tiles_) {
        HexTile** slot = slotOf(coordinate);
        *slot = &tile;
        slots_.hx[static_cast<std::size_t>(slot - slots_.cells.data())] = tile.hx;
    }
}

}  // namespace tessavo
