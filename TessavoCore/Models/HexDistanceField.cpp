/*
 * Finds how far a hex lies from its nearest target by one of two methods, chosen once in the
 * constructor. The constructor floods outward from all targets at once and stores a distance per
 * cell of the bounding box. If the box is over budget it leaves distances_ empty, and that
 * emptiness is what sends distance() to ring probes and then to a scan of every target.
 */
#include "Models/HexDistanceField.h"

#include <algorithm>
#include <limits>

namespace tessavo {

HexDistanceField::HexDistanceField(const std::vector<HexCoordinate>& targets, const std::vector<HexTile>& asked)
    : targets_(targets) {
    if (targets.empty()) return;
    for (const auto& c : targets) targetSet_.insert(c);
    std::int64_t minQ = targets[0].q, maxQ = minQ, minR = targets[0].r, maxR = minR;
    auto grow = [&](const HexCoordinate& c) {
        minQ = std::min(minQ, c.q), maxQ = std::max(maxQ, c.q);
        minR = std::min(minR, c.r), maxR = std::max(maxR, c.r);
    };
    for (const auto& c : targets) grow(c);
    for (const auto& t : asked) grow(t.coordinate);
    const std::int64_t width = maxQ - minQ + 1, height = maxR - minR + 1;
    // Sixteen cells per hex plus a fixed 4096: 10 targets and 90 asked hexes allow 16 * 100 + 4096
    // = 5696 cells.
    const auto budget = std::int64_t(16 * (targets.size() + asked.size()) + 4096);
    // Each side is tested alone first, so the product is only taken of two numbers already within
    // the budget.
    if (width > budget || height > budget || width * height > budget) return;
    minQ_ = minQ, minR_ = minR, width_ = width, height_ = height;
    distances_.assign(std::size_t(width * height), -1);
    std::vector<std::int64_t> queue;
    queue.reserve(distances_.size());
    for (const auto& c : targets) {
        const std::int64_t i = index(c.q, c.r);
        // A target listed twice is queued once.
        if (distances_[std::size_t(i)] < 0) {
            distances_[std::size_t(i)] = 0;
            queue.push_back(i);
        }
    }
    // Cells are queued in order of distance, so the first value written to a cell is its smallest
    // and is never revised. The queue is read by index and never shortened.
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::int64_t i = queue[head];
        // The inverse of index(): the remainder gives the column (q), the quotient the row (r).
        const std::int64_t q = minQ_ + i % width_, r = minR_ + i / width_;
        const int next = distances_[std::size_t(i)] + 1;
        for (const auto& d : HexCoordinate::directions()) {
            const std::int64_t nq = q + d.dq, nr = r + d.dr;
            if (nq < minQ_ || nq >= minQ_ + width_ || nr < minR_ || nr >= minR_ + height_) continue;
            const std::int64_t j = index(nq, nr);
            if (distances_[std::size_t(j)] >= 0) continue;
            distances_[std::size_t(j)] = next;
            queue.push_back(j);
        }
    }
}

std::optional<std::int64_t> HexDistanceField::distance(const HexCoordinate& c) const {
    if (targets_.empty()) return std::nullopt;
    // There is no bounds check here: c must lie in the box spanned by the targets and the asked
    // hexes, since index() maps any other hex to an unrelated cell.
    if (!distances_.empty()) return distances_[std::size_t(index(c.q, c.r))];
    constexpr std::int64_t ringLimit = 8;
    if (targetSet_.count(c)) return 0;
    for (std::int64_t radius = 1; radius <= ringLimit; ++radius) {
        // Walk the ring: start `radius` steps in direction 4, then `radius` steps along each direction.
        HexCoordinate at{c.q + HexCoordinate::directions()[4].dq * radius,
                         c.r + HexCoordinate::directions()[4].dr * radius};
        for (const auto& d : HexCoordinate::directions())
            for (std::int64_t step = 0; step < radius; ++step) {
                if (targetSet_.count(at)) return radius;
                at = {at.q + d.dq, at.r + d.dr};
            }
    }
    // Reached only when no target lies within ringLimit steps.
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const auto& o : targets_) best = std::min(best, c.distance(o));
    return best;
}

}  // namespace tessavo
