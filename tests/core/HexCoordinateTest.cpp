/*
 * Pins the axial hex grid on integers: text and JSON forms, distance, areas, lines, rounding of
 * fractional positions, and named directions with their rays. The cases share no state and run in
 * any order. Lists are compared element by element, so the order of hexes is part of what is
 * checked.
 */
#include "Foundation/Keyed.h"
#include "Models/HexCoordinate.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace tessavo {
namespace TESSAVO_FILE_LOCAL {

using Hexes = std::vector<HexCoordinate>;

TEST(HexCoordinateTest, TextsAndKeyedForm) {
    const HexCoordinate c{-12, 7};
    EXPECT_EQ(c.id(), "-12,7");
    EXPECT_EQ(c.description(), "Hex(-12, 7)");
    // The third cube component keeps q + r + s at zero: 12 - 7 = 5.
    EXPECT_EQ(c.s(), 5);
    EXPECT_EQ(Json(c).dump(), R"({"q":-12,"r":7})");
    EXPECT_EQ(keyed::decodeValue<HexCoordinate>(Json(c)), c);
    EXPECT_THROW(keyed::decodeValue<HexCoordinate>(keyed::parseJson(R"({"q": 1})")), DecodingError);
    EXPECT_THROW(keyed::decodeValue<HexCoordinate>(keyed::parseJson(R"({"q": 1, "r": 0.5})")), DecodingError);
    std::unordered_set<HexCoordinate> set{c, c, {7, -12}};
    EXPECT_EQ(set.size(), 2u);
}

TEST(HexCoordinateTest, DistanceAndNeighbours) {
    const HexCoordinate o{0, 0};
    struct Case { HexCoordinate to; std::int64_t d; };
    // Distance is the largest absolute difference among q, r and s: {1, 1} has s = -2, so it is
    // two steps away.
    for (auto c : {Case{{1, 1}, 2}, Case{{2, -1}, 2}, Case{{3, 0}, 3}, Case{{0, 0}, 0}, Case{{-4, 9}, 9}}) {
        EXPECT_EQ(o.distance(c.to), c.d) << c.to.description();
        EXPECT_EQ(c.to.distance(o), c.d);
    }
    EXPECT_EQ(o.neighbors(), (Hexes{{1, 0}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, -1}}));
    EXPECT_TRUE(o.isAdjacent({-1, 1}));
    EXPECT_FALSE(o.isAdjacent({1, 1}));
}

TEST(HexCoordinateTest, HexesWithinRadius) {
    const HexCoordinate c{5, -3};
    EXPECT_EQ(c.hexesWithin(0), Hexes{c});
    EXPECT_TRUE(c.hexesWithin(-1).empty());
    // Hexes come by ascending q, then ascending r. Radius n holds 3n(n + 1) + 1 of them: 7 for
    // one, 37 for three.
    const auto one = c.hexesWithin(1);
    ASSERT_EQ(one.size(), 7u);
    EXPECT_EQ(one[0], (HexCoordinate{4, -3}));
    EXPECT_EQ(one[1], (HexCoordinate{4, -2}));
    const auto three = c.hexesWithin(3);
    EXPECT_EQ(three.size(), 37u);
    for (const auto& h : three) EXPECT_LE(c.distance(h), 3);
}

TEST(HexCoordinateTest, Lines) {
    struct Case { HexCoordinate from, to; Hexes line; };
    // Halfway from {0, 0} to {-1, -1} lies the tie (-0.5, -0.5). axialRound settles it as {-1, 0},
    // yet the line passes through {0, -1}, so lines do not simply round exact midpoints.
    const Case cases[] = {
        {{0, 0}, {0, 0}, {{0, 0}}},
        {{0, 0}, {1, 1}, {{0, 0}, {1, 0}, {1, 1}}},
        {{0, 0}, {-1, -1}, {{0, 0}, {0, -1}, {-1, -1}}},
        {{0, 0}, {2, -1}, {{0, 0}, {1, 0}, {2, -1}}},
        {{2, 3}, {-1, 1}, {{2, 3}, {1, 3}, {1, 2}, {0, 2}, {0, 1}, {-1, 1}}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.from.line(c.to), c.line) << c.to.description();
}

TEST(HexCoordinateTest, AxialRoundingTies) {
    EXPECT_EQ(HexCoordinate::axialRound(0.5, 0.5), (HexCoordinate{1, 0}));
    EXPECT_EQ(HexCoordinate::axialRound(-0.5, -0.5), (HexCoordinate{-1, 0}));
    EXPECT_EQ(HexCoordinate::axialRound(0.5, -0.25), (HexCoordinate{0, 0}));
    EXPECT_EQ(HexCoordinate::axialRound(2.1, -0.9), (HexCoordinate{2, -1}));
}

TEST(HexCoordinateTest, AxialDirectionsAndRays) {
    const HexCoordinate o{0, 0};
    EXPECT_EQ(o.axialStepDirection({0, 3})->name, "SE");
    EXPECT_FALSE(o.axialStepDirection({2, -1}));
    EXPECT_FALSE(o.axialStepDirection(o));
    // A ray leaves out its start and includes its target; the step limit is inclusive, so 3
    // suffices here and 2 does not.
    EXPECT_EQ(o.axialRay({0, 3}, 3), (Hexes{{0, 1}, {0, 2}, {0, 3}}));
    EXPECT_FALSE(o.axialRay({0, 3}, 2));
    EXPECT_FALSE(o.axialRay(o, 5));
    EXPECT_FALSE(o.axialRay({2, -1}, 5));

    struct Case { const char* text; const char* name; };
    for (auto c : {Case{"e", "E"}, Case{" sw ", "SW"}, Case{"NW\n", "NW"}, Case{" ne\n", "NE"}})
        EXPECT_EQ(HexCoordinate::direction(c.text)->name, c.name) << c.text;
    EXPECT_FALSE(HexCoordinate::direction(""));
    EXPECT_FALSE(HexCoordinate::direction("north"));
}

} // namespace
} // namespace tessavo
