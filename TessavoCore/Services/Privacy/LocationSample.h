#pragma once

#include "Foundation/Date.h"
#include "Foundation/Json.h"
#include "Foundation/LocationCoordinate.h"

#include <optional>

namespace tessavo {

// One fix as the location layer delivers it. Unknown values follow the platform's marks: a negative or
// not-a-number accuracy or speed is unknown, a not-a-number altitude is unknown.
struct LocationFix {
    LocationCoordinate2D coordinate;
    Date timestamp;
    double horizontalAccuracy = -1;
    double altitude = 0;
    double speed = -1;
    // Direction of travel in degrees clockwise from true north; negative when unknown.
    double course = -1;

    bool operator==(const LocationFix&) const = default;
};

// One GPS fix as the plausibility checks and the Stride filter judge it.
struct LocationSample {
    double latitude = 0;
    double longitude = 0;
    Date timestamp;
    double horizontalAccuracy = 0;
    double altitude = 0;
    // Metres per second; absent when the receiver reported none.
    std::optional<double> rawSpeed;

    // From a platform fix. An unknown accuracy becomes infinitely imprecise so that no accuracy limit lets it
    // through; an unknown altitude becomes 0 so that samples still compare equal to themselves.
    static LocationSample fromLocation(const LocationFix& location);

    LocationCoordinate2D coordinate() const { return {latitude, longitude}; }

    bool operator==(const LocationSample&) const = default;
};

void to_json(Json& j, const LocationSample& sample);
void from_json(const ParsedJson& j, LocationSample& sample);

} // namespace tessavo
