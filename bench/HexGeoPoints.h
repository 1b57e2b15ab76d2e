#pragma once

// The million random places the grid-conversion benchmarks convert, the same in every program.

#include "Foundation/LocationCoordinate.h"
#include "Foundation/Random.h"

#include <cstddef>
#include <vector>

namespace tessavo::bench {

constexpr std::size_t kHexGeoPoints = 1'000'000;

inline const std::vector<LocationCoordinate2D>& hexGeoPoints() {
    static const auto list = [] {
        SeededRandomSource random(20261216);
        std::vector<LocationCoordinate2D> out;
        out.reserve(kHexGeoPoints);
        for (std::size_t i = 0; i < kHexGeoPoints; ++i)
            out.push_back({random.nextDouble(-85, 85), random.nextDouble(-180, 180)});
        return out;
    }();
    return list;
}

} // namespace tessavo::bench
