#pragma once

namespace tessavo {

// A latitude and longitude in degrees (WGS-84), as the location service and the map use them.
struct LocationCoordinate2D {
    double latitude = 0;
    double longitude = 0;

    bool operator==(const LocationCoordinate2D&) const = default;
};

} // namespace tessavo
