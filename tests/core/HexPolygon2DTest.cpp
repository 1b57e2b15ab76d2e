/*
 * Checks plane geometry on point lists: convex hull, even-odd containment, and distance to the
 * outline, which containment with a touch margin builds on. Outlines are open lists whose last
 * point joins the first. The tests share one constant square and are otherwise independent.
 */
#include "Models/HexPolygon2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Points = std::vector<HexPoint2D>;

const Points unitSquare{{0, 0}, {1, 0}, {1, 1}, {0, 1}};

TEST(HexPolygon2DTest, ConvexHull) {
    // The hull runs counterclockwise from the leftmost, then lowest point, whatever the input
    // order. Points on one line leave just their two ends, and points 1e-10 apart merge into one.
    EXPECT_EQ(HexPolygon2D::convexHull({{1, 1}, {0.5, 0.5}, {0, 1}, {1, 0}, {0, 0}}),
              (Points{{0, 0}, {1, 0}, {1, 1}, {0, 1}}));
    EXPECT_EQ(HexPolygon2D::convexHull({{2, 2}, {0, 0}, {1, 1}}), (Points{{0, 0}, {2, 2}}));
    EXPECT_EQ(HexPolygon2D::convexHull({{3, 4}, {3, 4}}), (Points{{3, 4}}));
    EXPECT_EQ(HexPolygon2D::convexHull({{3, 4}, {3 + 1e-10, 4 - 1e-10}, {5, 6}}), (Points{{3, 4}, {5, 6}}));
    EXPECT_EQ(HexPolygon2D::convexHull({}), Points{});
    // Collinear middle points on an edge are dropped.
    EXPECT_EQ(HexPolygon2D::convexHull({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}),
              (Points{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

TEST(HexPolygon2DTest, EvenOddContainment) {
    EXPECT_FALSE(HexPolygon2D::contains({0.5, 0.5}, {{0, 0}, {1, 1}}));
    EXPECT_TRUE(HexPolygon2D::contains({0.5, 0.5}, unitSquare));
    EXPECT_TRUE(HexPolygon2D::contains({0, 0.5}, unitSquare));   // left edge: inside
    EXPECT_FALSE(HexPolygon2D::contains({1, 0.5}, unitSquare));  // right edge: outside
    EXPECT_FALSE(HexPolygon2D::contains({1.5, 0.5}, unitSquare));
    // A bow tie: the crossing point's neighbourhood alternates.
    const Points bowTie{{0, 0}, {2, 2}, {2, 0}, {0, 2}};
    // A ray to the right from here crosses three edges, an odd number, so the point is inside;
    // from (1, 1.8) it crosses two.
    EXPECT_TRUE(HexPolygon2D::contains({0.2, 1}, bowTie));
    EXPECT_FALSE(HexPolygon2D::contains({1, 1.8}, bowTie));
}

TEST(HexPolygon2DTest, BoundaryDistanceAndTouchSlop) {
    EXPECT_EQ(HexPolygon2D::distanceToBoundary({0.5, 0.5}, unitSquare), 0.5);
    EXPECT_TRUE(std::isinf(HexPolygon2D::distanceToBoundary({0, 0}, {})));
    EXPECT_EQ(HexPolygon2D::distanceToBoundary({3, 4}, {{0, 0}}), 5.0);
    // An edge of zero length must fall back to plain point distance, since projecting onto it
    // would divide by zero.
    EXPECT_EQ(HexPolygon2D::distanceToBoundary({3, 4}, {{0, 0}, {0, 0}}), 5.0);  // degenerate edge
    EXPECT_DOUBLE_EQ(HexPolygon2D::distanceToBoundary({2, 2}, unitSquare), std::sqrt(2.0));

    // On the right edge the distance is 0, yet the point stays outside: a zero margin must not
    // admit boundary points.
    for (const HexPoint2D p : {HexPoint2D{0.5, 0.5}, HexPoint2D{1.05, 0.5}, HexPoint2D{1, 0.5}, HexPoint2D{-3, 0}})
        EXPECT_EQ(HexPolygon2D::contains(p, unitSquare, 0), HexPolygon2D::contains(p, unitSquare));
    EXPECT_TRUE(HexPolygon2D::contains({1.05, 0.5}, unitSquare, 0.1));
    EXPECT_FALSE(HexPolygon2D::contains({1.2, 0.5}, unitSquare, 0.1));
    // A negative margin admits nothing extra, although the point is only 0.05 away.
    EXPECT_FALSE(HexPolygon2D::contains({1.05, 0.5}, unitSquare, -1));
}

} // namespace
} // namespace tessavo
