#pragma once

#include "Models/HexCoordinate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tessavo {

// A set of hexes as one bit per hex of the set's box in q and r, so that the nearest member within a short
// reach is found by reading the rings around a hex outward, a few bits each, instead of measuring members.
// Only built while the box stays within a number of cells.
class HexPresenceMap {
public:
    // Rebuilds the map for `hexes`. Without a hex, or when the box would hold more than `maxCells` cells,
    // there is no map.
    void rebuild(const std::vector<HexCoordinate>& hexes, std::size_t maxCells);

    bool built() const { return !bits_.empty(); }

    bool contains(const HexCoordinate& at) const {
        const std::uint64_t column = static_cast<std::uint64_t>(at.q) - originQ_;
        const std::uint64_t row = static_cast<std::uint64_t>(at.r) - originR_;
        if (column >= width_ || row >= height_) return false;
        return bit(row * width_ + column);
    }

    // Whether a member lies exactly `ring` steps from `from`; never without a map. Asked ring by ring
    // outward, the first ring that answers yes is the distance to the nearest member.
    bool anyOnRing(const HexCoordinate& from, std::int64_t ring) const;

private:
    bool bit(std::uint64_t cell) const { return (bits_[static_cast<std::size_t>(cell >> 6)] >> (cell & 63)) & 1; }
    // Whether any cell from `first` to `last` (both included, at most 64 apart) is set.
    bool anyInRun(std::uint64_t first, std::uint64_t last) const {
        const std::uint64_t low = bits_[static_cast<std::size_t>(first >> 6)] >> (first & 63);
        if ((first >> 6) == (last >> 6)) return (low & (~std::uint64_t{0} >> (63 - (last - first)))) != 0;
        const std::uint64_t high = bits_[static_cast<std::size_t>(last >> 6)] << (63 - (last & 63));
        return low != 0 || high != 0;
    }

    // The box's first hex (as unsigned, so that a hex outside wraps to a column or row past the end).
    std::uint64_t originQ_ = 0;
    std::uint64_t originR_ = 0;
    std::uint64_t width_ = 0;
    std::uint64_t height_ = 0;
    // Row by row (r), each row by q.
    std::vector<std::uint64_t> bits_;
};

} // namespace tessavo
