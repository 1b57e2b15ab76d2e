/*
 * Turns a platform fix into the sample that the plausibility checks work on, and converts samples
 * to and from JSON. The platform's marks for unknown values are resolved once, in fromLocation;
 * the JSON functions copy the fields as they are.
 */
#include "Services/Privacy/LocationSample.h"

#include "Foundation/Keyed.h"

#include <cmath>
#include <limits>

namespace tessavo {

LocationSample LocationSample::fromLocation(const LocationFix& location) {
    LocationSample sample;
    sample.latitude = location.coordinate.latitude;
    sample.longitude = location.coordinate.longitude;
    sample.timestamp = location.timestamp;
    // Comparing with >= 0 also sorts out not-a-number, for which the test is false: -1 and NaN
    // both become infinity, while 12 stays 12.
    sample.horizontalAccuracy = location.horizontalAccuracy >= 0 ? location.horizontalAccuracy
                                                                 : std::numeric_limits<double>::infinity();
    sample.altitude = std::isnan(location.altitude) ? 0.0 : location.altitude;
    // A negative or not-a-number speed leaves rawSpeed empty, whereas 0 is kept as a real reading
    // of standing still.
    if (location.speed >= 0) sample.rawSpeed = location.speed;
    return sample;
}

void to_json(Json& j, const LocationSample& sample) {
    j = Json::object();
    keyed::put(j, "latitude", sample.latitude);
    keyed::put(j, "longitude", sample.longitude);
    keyed::put(j, "timestamp", sample.timestamp);
    keyed::put(j, "horizontalAccuracy", sample.horizontalAccuracy);
    keyed::put(j, "altitude", sample.altitude);
    keyed::putOptional(j, "rawSpeed", sample.rawSpeed);
}

void from_json(const ParsedJson& j, LocationSample& sample) {
    sample.latitude = keyed::required<double>(j, "latitude");
    sample.longitude = keyed::required<double>(j, "longitude");
    sample.timestamp = keyed::required<Date>(j, "timestamp");
    sample.horizontalAccuracy = keyed::required<double>(j, "horizontalAccuracy");
    sample.altitude = keyed::required<double>(j, "altitude");
    sample.rawSpeed = keyed::optional<double>(j, "rawSpeed");
}

} // namespace tessavo
