/*
 * Solves the inverse geodesic problem with GeographicLib's shared WGS84 ellipsoid; angles go in as
 * degrees.
 */
#include "Foundation/Geo.h"

#include <GeographicLib/Geodesic.hpp>

namespace tessavo {

double geodesicDistanceMeters(double latitude1, double longitude1, double latitude2, double longitude2) {
    double distance = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, distance);
    return distance;
}

} // namespace tessavo
