#pragma once

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "Models/HexCoordinate.h"
#include "Models/HexTile.h"

namespace tessavo {

// The smallest hex distance from any hex to a set of hexes. A multi-source walk over the axial box that holds
// the asked hexes and the set gives exact distances (a shortest step path between two hexes never leaves their
// axial box); when that box would be huge, each hex searches rings around itself instead.
class HexDistanceField {
public:
    // `targets` must outlive the field; `asked` only sizes the box.
    HexDistanceField(const std::vector<HexCoordinate>& targets, const std::vector<HexTile>& asked);

    // None when the set is empty.
    std::optional<std::int64_t> distance(const HexCoordinate& c) const;

private:
    std::int64_t index(std::int64_t q, std::int64_t r) const { return (r - minR_) * width_ + (q - minQ_); }

    const std::vector<HexCoordinate>& targets_;
    std::unordered_set<HexCoordinate> targetSet_;
    std::int64_t minQ_ = 0, minR_ = 0, width_ = 0, height_ = 0;
    std::vector<int> distances_;
};

}  // namespace tessavo
