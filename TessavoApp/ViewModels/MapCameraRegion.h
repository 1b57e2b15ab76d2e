#pragma once

#include "Foundation/LocationCoordinate.h"

namespace tessavo {

// A map camera as a region: its centre and its span in degrees.
struct MapCameraRegion {
    static constexpr double defaultSpanDegrees = 0.0045;

    LocationCoordinate2D center;
    double latitudeDelta = defaultSpanDegrees;
    double longitudeDelta = defaultSpanDegrees;

    bool operator==(const MapCameraRegion&) const = default;
};

} // namespace tessavo
