#pragma once

#include <vector>

namespace tessavo {

// A point on the screen (or any plane); equality is exact.
struct HexPoint2D {
    double x = 0;
    double y = 0;

    bool operator==(const HexPoint2D&) const = default;
};

// Polygon arithmetic for hit-testing and outlining hexes on screen. A polygon is an ordered list of vertices;
// the last vertex joins the first.
struct HexPolygon2D {
    // Convex outline (monotone chain), starting at the least x (least y among equals), without collinear middle
    // points and without repeating the first point; two or fewer distinct points come back sorted.
    static std::vector<HexPoint2D> convexHull(const std::vector<HexPoint2D>& points);

    // Even-odd rule; fewer than three vertices contain nothing.
    static bool contains(const HexPoint2D& point, const std::vector<HexPoint2D>& in);
    // Inside, or within `touchSlop` of the boundary when the slop is positive.
    static bool contains(const HexPoint2D& point, const std::vector<HexPoint2D>& in, double touchSlop);

    // Distance to the nearest edge; infinity for an empty polygon.
    static double distanceToBoundary(const HexPoint2D& point, const std::vector<HexPoint2D>& of);
};

} // namespace tessavo
