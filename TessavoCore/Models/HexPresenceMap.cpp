/*
 * Packs a set of hexes into a bitmap over their bounding box and tests whether a ring around a hex
 * meets any of them. rebuild() sets origin, size and bits together, and every lookup relies on
 * their agreeing. anyOnRing() reads bits directly when the ring fits inside the box and otherwise
 * walks it through the bounds-checked contains().
 */
#include "Models/HexPresenceMap.h"

#include <algorithm>

namespace tessavo {

void HexPresenceMap::rebuild(const std::vector<HexCoordinate>& hexes, std::size_t maxCells) {
    // Cleared before any early return, so a refused rebuild leaves no old map behind; zero width
    // and height make contains() answer false.
    bits_.clear();
    width_ = height_ = 0;
    if (hexes.empty()) return;
    std::int64_t minQ = hexes.front().q, maxQ = minQ, minR = hexes.front().r, maxR = minR;
    for (const HexCoordinate& c : hexes) {
        minQ = std::min(minQ, c.q);
        maxQ = std::max(maxQ, c.q);
        minR = std::min(minR, c.r);
        maxR = std::max(maxR, c.r);
    }
    // Spans as unsigned, so that far-apart hexes cannot overflow.
    const std::uint64_t width = static_cast<std::uint64_t>(maxQ) - static_cast<std::uint64_t>(minQ);
    const std::uint64_t height = static_cast<std::uint64_t>(maxR) - static_cast<std::uint64_t>(minR);
    // The spans are one less than the cell counts. Dividing avoids a product that could overflow:
    // spans 9 and 4 with maxCells 50 compare 10 with 50 / 5 = 10 and are accepted, while maxCells
    // 49 gives 9 and is refused.
    if (width >= maxCells || height >= maxCells || width + 1 > maxCells / (height + 1)) return;
    width_ = width + 1;
    height_ = height + 1;
    originQ_ = static_cast<std::uint64_t>(minQ);
    originR_ = static_cast<std::uint64_t>(minR);
    // Rounded up to whole words: 65 cells take 2.
    bits_.assign(static_cast<std::size_t>((width_ * height_ + 63) / 64), 0);
    for (const HexCoordinate& c : hexes) {
        const std::uint64_t cell =
            (static_cast<std::uint64_t>(c.r) - originR_) * width_ + (static_cast<std::uint64_t>(c.q) - originQ_);
        // The upper part picks the word, the low six bits the bit: cell 70 is bit 6 of word 1.
        bits_[static_cast<std::size_t>(cell >> 6)] |= std::uint64_t{1} << (cell & 63);
    }
}

bool HexPresenceMap::anyOnRing(const HexCoordinate& from, std::int64_t ring) const {
    if (ring <= 0) return ring == 0 && contains(from);
    const std::uint64_t column = static_cast<std::uint64_t>(from.q) - originQ_;
    const std::uint64_t row = static_cast<std::uint64_t>(from.r) - originR_;
    const auto span = static_cast<std::uint64_t>(ring);
    // The limit of 64 keeps a run of ring + 1 cells within the two words anyInRun() can read.
    // Testing column and row against the size first keeps the subtractions from wrapping.
    if (ring < 64 && column < width_ && row < height_ && column >= span && width_ - column > span && row >= span &&
        height_ - row > span) {
        // The whole ring lies in the box: row by row, without a bounds check per hex. The first and last
        // rows are runs of hexes, the others two hexes each.
        const std::uint64_t centre = row * width_ + column;
        // The first row runs from q offset 0 to ring, the last from -ring to 0.
        if (anyInRun(centre - span * width_, centre - span * width_ + span) ||
            anyInRun(centre + span * width_ - span, centre + span * width_))
            return true;
        for (std::int64_t dr = 1 - ring; dr < ring; ++dr) {
            const std::uint64_t middle = centre + static_cast<std::uint64_t>(dr) * width_;
            // The two columns where this row meets the ring: for ring 2 and dr -1 they are -1 and
            // 2.
            const std::int64_t low = std::max(-ring, -ring - dr), high = std::min(ring, ring - dr);
            if (bit(middle + static_cast<std::uint64_t>(low)) || bit(middle + static_cast<std::uint64_t>(high)))
                return true;
        }
        return false;
    }
    // From `ring` steps out along the fifth direction, `ring` steps along each direction in turn.
    const auto& directions = HexCoordinate::directions();
    HexCoordinate at{from.q + directions[4].dq * ring, from.r + directions[4].dr * ring};
    for (const auto& direction : directions) {
        for (std::int64_t step = 0; step < ring; ++step) {
            if (contains(at)) return true;
            at.q += direction.dq;
            at.r += direction.dr;
        }
    }
    return false;
}

} // namespace tessavo
