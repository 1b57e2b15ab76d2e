/*
 * Builds convex outlines and tests points against polygons, using functions that keep no state.
 * convexHull() sorts the points, thins out near-duplicates and joins two runs of chain(), one in
 * each direction. The tolerant contains() tries the even-odd test first and measures with
 * distanceToBoundary() only when that fails.
 */
#include "Models/HexPolygon2D.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tessavo {

namespace {

// Twice the signed area of triangle a, b, p: positive when a to b to p turns from +x towards +y,
// zero when collinear. For (0,0), (1,0), (0,1) it is 1.
double cross(const HexPoint2D& a, const HexPoint2D& b, const HexPoint2D& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// Builds one half of the hull from points sorted in either direction. A point is dropped once the
// next one fails to make a strictly positive turn, so in (0,0), (1,0), (2,0) the middle point
// goes.
template <typename It>
std::vector<HexPoint2D> chain(It begin, It end) {
    std::vector<HexPoint2D> out;
    for (auto it = begin; it != end; ++it) {
        while (out.size() >= 2 && cross(out[out.size() - 2], out.back(), *it) <= 0) out.pop_back();
        out.push_back(*it);
    }
    return out;
}

} // namespace

std::vector<HexPoint2D> HexPolygon2D::convexHull(const std::vector<HexPoint2D>& points) {
    auto sorted = points;
    std::sort(sorted.begin(), sorted.end(),
              [](const HexPoint2D& a, const HexPoint2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });

    std::vector<HexPoint2D> unique;
    unique.reserve(sorted.size());
    for (const auto& p : sorted) {
        // Sorting puts identical points side by side, so comparing with the last kept point is
        // enough to drop them.
        if (!unique.empty() && std::abs(p.x - unique.back().x) < 1e-9 && std::abs(p.y - unique.back().y) < 1e-9)
            continue;
        unique.push_back(p);
    }
    if (unique.size() <= 2) return unique;

    auto lower = chain(unique.begin(), unique.end());
    auto upper = chain(unique.rbegin(), unique.rend());
    // Each chain ends where the other begins, so both last points go to keep the two extremes from
    // appearing twice.
    lower.pop_back();
    upper.pop_back();
    lower.insert(lower.end(), upper.begin(), upper.end());
    return lower;
}

bool HexPolygon2D::contains(const HexPoint2D& point, const std::vector<HexPoint2D>& in) {
    if (in.size() < 3) return false;
    bool inside = false;
    for (std::size_t i = 0, j = in.size() - 1; i < in.size(); j = i++) {
        const auto& a = in[i];
        const auto& b = in[j];
        // A vertex level with the point counts as not above it, so a vertex shared by two edges is
        // not counted twice where the outline passes through it, and horizontal edges are skipped.
        if ((a.y > point.y) != (b.y > point.y)) {
            double denominator = b.y - a.y;
            if (denominator == 0) denominator = 1e-9;
            // Where the edge meets the point's height: from (0,0) to (4,2) at y = 1 this is x = 2,
            // so a point left of 2 flips the parity.
            const double edgeX = a.x + (b.x - a.x) * (point.y - a.y) / denominator;
            if (point.x < edgeX) inside = !inside;
        }
    }
    return inside;
}

// With one or two vertices the inside test fails, but a positive slop can still hit the point or
// segment.
bool HexPolygon2D::contains(const HexPoint2D& point, const std::vector<HexPoint2D>& in, double touchSlop) {
    if (contains(point, in)) return true;
    return touchSlop > 0 && distanceToBoundary(point, in) <= touchSlop;
}

double HexPolygon2D::distanceToBoundary(const HexPoint2D& point, const std::vector<HexPoint2D>& of) {
    if (of.empty()) return std::numeric_limits<double>::infinity();
    if (of.size() == 1) {
        const double dx = point.x - of[0].x;
        const double dy = point.y - of[0].y;
        return std::sqrt(dx * dx + dy * dy);
    }
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < of.size(); ++i) {
        const auto& start = of[i];
        const auto& end = of[(i + 1) % of.size()];
        const double dx = end.x - start.x;
        const double dy = end.y - start.y;
        const double lengthSquared = dx * dx + dy * dy;
        double t = 0;
        // Clamping keeps the nearest spot on the segment instead of its endless line. An edge of
        // almost no length keeps t = 0 and is measured from its start.
        if (lengthSquared > 1e-12)
            t = std::clamp(((point.x - start.x) * dx + (point.y - start.y) * dy) / lengthSquared, 0.0, 1.0);
        const double cx = start.x + t * dx - point.x;
        const double cy = start.y + t * dy - point.y;
        best = std::min(best, cx * cx + cy * cy);
    }
    return std::sqrt(best);
}

} // namespace tessavo
