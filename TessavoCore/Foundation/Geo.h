#pragma once

namespace tessavo {

// Geodesic distance in metres between two latitude/longitude points on the WGS-84 ellipsoid.
double geodesicDistanceMeters(double latitude1, double longitude1, double latitude2, double longitude2);

} // namespace tessavo
