// The board frame: culling, prism heights, the painter's order, hit shapes, the wild ground grid and when the frame
// animates by itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <functional>
#include <random>
#include <set>

#include "HexBoardRendererTestSupport.h"
#include "support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexBoardRenderer.h"
#include "support/Screenshots.h"

using namespace tessavo;
using namespace tessavo::board_test;
using namespace tessavo::hex_board_test;
using HexBoardRenderer::ProjectedTile;

namespace TESSAVO_FILE_LOCAL {

// Sets just the screen row and the prism height, the two values the ordering tests vary. The rest
// stays at its defaults, so two tiles with the same row and height tie.
ProjectedTile atRow(double y, double height) {
    ProjectedTile tile;
    tile.centerScreen = {0, y};
    tile.totalExtrusionPx = height;
    return tile;
}

// The reference order to hold paintersOrder against. It sorts indices rather than tiles, so ties
// show as ascending indices. std::stable_sort needs a strict weak ordering, so call this only for
// tiles that isStrictWeakOrdering accepts.
std::vector<std::size_t> stableSorted(const std::vector<ProjectedTile>& tiles) {
    std::vector<std::size_t> order(tiles.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return HexBoardRenderer::paintsBefore(tiles[a], tiles[b]); });
    return order;
}

// The comparator is a strict weak ordering on these tiles (irreflexive, transitive, incomparability transitive).
bool isStrictWeakOrdering(const std::vector<ProjectedTile>& t) {
    const auto less = [&](std::size_t a, std::size_t b) { return HexBoardRenderer::paintsBefore(t[a], t[b]); };
    // Two tiles are equivalent when neither paints before the other, which is how the standard
    // sorts see a tie.
    const auto equivalent = [&](std::size_t a, std::size_t b) { return !less(a, b) && !less(b, a); };
    for (std::size_t a = 0; a < t.size(); ++a)
        for (std::size_t b = 0; b < t.size(); ++b)
            for (std::size_t c = 0; c < t.size(); ++c) {
                // With a == c this also rejects two tiles that each claim to paint before the
                // other, as long as no tile paints before itself.
                if (less(a, b) && less(b, c) && !less(a, c)) return false;
                // Near rows break this one easily: equal prisms at y 0, 0.3 and 0.6 tie in
                // neighbouring pairs, yet the first paints before the last because 0.6 is beyond
                // the half point.
                if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c)) return false;
            }
    return true;
}

// One tile is placed at a chosen centre in each case, and the number of hit shapes tells whether
// the frame drew it: one if it did, none if the canvas was too small or the tile culled.
TEST(HexBoardFrame, TooSmallACanvasDrawsNothingAndCentresFarOutsideAreCulled) {
    struct Case {
        const char* what;
        QSize canvas;
        QPointF centre;
        bool drawn;
    };
    // The cases bracket each limit from both sides. A side of 10 draws nothing while 11 does. A
    // centre may lie 130 above the canvas but not 150, whereas 150 below still draws and 200 does
    // not: the margin is deeper below, where a raised prism can still reach up into view.
    const Case cases[] = {
        {"a canvas 10 points wide", {10, 600}, {5, 300}, false},
        {"a canvas 10 points high", {600, 10}, {300, 5}, false},
        {"a canvas of 11 x 11", {11, 11}, {5, 5}, true},
        {"150 below the canvas", {400, 300}, {200, 450}, true},
        {"200 below the canvas", {400, 300}, {200, 500}, false},
        {"150 above the canvas", {400, 300}, {200, -150}, false},
        {"130 above the canvas", {400, 300}, {200, -130}, true},
        {"130 left of the canvas", {400, 300}, {-130, 150}, true},
        {"150 right of the canvas", {400, 300}, {550, 150}, false},
    };
    for (const auto& c : cases) {
        // A fresh host for each case, so no tile or prepared state carries over from the previous
        // canvas.
        BoardHost host;
        host.put({0, 0}, local, 3);
        const OrthographicProjector projector = projectorFor(host, 20, c.centre);
        const Drawn drawn = drawFrame(host, projector, c.canvas);
        EXPECT_EQ(drawn.frame.hitShapes.size(), c.drawn ? 1u : 0u) << c.what;
    }

    // A centre that projects to no number is culled, with no hit shape left behind.
    struct Nowhere final : MapProjector {
        MapCamera cameraValue;
        // Comparisons with NaN are false, so a cull that only asks whether the centre lies beyond
        // an edge would let this point through; the position has to be rejected explicitly or by a
        // test that it lies inside.
        QPointF pointFor(const LocationCoordinate2D&) const override { return {std::nan(""), std::nan("")}; }
        std::optional<LocationCoordinate2D> coordinateFor(const QPointF&) const override { return std::nullopt; }
        const MapCamera& camera() const override { return cameraValue; }
    };
    BoardHost host;
    host.put({0, 0}, local, 3);
    EXPECT_TRUE(drawFrame(host, Nowhere{}, {200, 200}).frame.hitShapes.empty());
}

TEST(HexBoardFrame, PrismsRiseWithPitchAndHXAndTheCandidateHomeBaseLiesFlat) {
    // The factor is 0.14 looking straight down and 0.203 at a pitch of 70, and it is held at both
    // ends: 90 gives the same as 70, and -5 the same as 0.
    EXPECT_DOUBLE_EQ(HexBoardRenderer::extrusionFactor(0), 0.14);
    EXPECT_NEAR(HexBoardRenderer::extrusionFactor(70), 0.203, 1e-12);
    EXPECT_NEAR(HexBoardRenderer::extrusionFactor(90), 0.203, 1e-12);
    EXPECT_DOUBLE_EQ(HexBoardRenderer::extrusionFactor(-5), 0.14);

    BoardHost host;
    host.put({0, 0}, local, 4);
    host.put({1, 0}, local, 40);
    host.put({2, 0}, std::nullopt, 6);
    HexBoardCanvas canvas(host);
    canvas.prepare(true);
    const OrthographicProjector projector = projectorFor(host, 30, {200, 200});
    const QRectF bounds(0, 0, 400, 400);
    // No tween or ambient loop has been started on this engine, so the heights it gives are the
    // settled ones.
    const DioramaAnimationEngine& resting = host.animationEngineInstance;
    std::map<HexCoordinate, ProjectedTile> tiles;
    // The result is dereferenced unchecked, which holds because the three hexes project well
    // inside the 400 x 400 bounds. The factor 0.203 is passed in directly, so the expected heights
    // do not depend on the projector's pitch.
    for (const auto& entry : canvas.preparedEntries())
        tiles[entry.tile.coordinate] = *HexBoardRenderer::projectEntry(entry, bounds, projector, 0.203, resting);

    const ProjectedTile& four = tiles[{0, 0}];
    EXPECT_NEAR(four.radiusPx, 30 * 0.97, 1e-6);  // owned tiles are drawn as slightly smaller bricks
    // The height is factor times drawn radius times the engine's height factor, here 0.203 * 29.1
    // = 5.9073 points per unit of that factor. The radius is the shrunken one, not the projector's
    // 30.
    EXPECT_NEAR(four.totalExtrusionPx, 0.203 * four.radiusPx * resting.continuousHeightFactor({0, 0}, 4, true, false),
                1e-9);
    // Guards the equality above, which would also hold if the engine's height factor were zero.
    EXPECT_GT(four.totalExtrusionPx, 0.5);
    EXPECT_EQ(four.hxUnits, 4);
    const ProjectedTile& forty = tiles[HexCoordinate{1, 0}];
    const ProjectedTile& wild = tiles[HexCoordinate{2, 0}];
    // HX of 40 is capped at 15 units, so a very strong tile does not become an endless tower.
    EXPECT_EQ(forty.hxUnits, 15);
    EXPECT_EQ(wild.hxUnits, 1);  // unowned: one unit whatever its HX
    EXPECT_EQ(wild.totalExtrusionPx, 0);

    host.placing = true;
    host.candidate = {0, 0};
    // The candidate flag is stored on the prepared entries, so they have to be prepared again
    // after the host changes.
    canvas.prepare(true);
    for (const auto& entry : canvas.preparedEntries())
        if (entry.tile.coordinate == HexCoordinate{0, 0}) {
            ASSERT_TRUE(entry.isCandidateHomeBase);
            const auto tile = HexBoardRenderer::projectEntry(entry, bounds, projector, 0.203, resting);
            // This tile is still owned with 4 HX and stood above 0.5 points a moment ago; being
            // the candidate overrides its height.
            EXPECT_EQ(tile->totalExtrusionPx, 0);
            EXPECT_EQ(tile->hoverLiftPx, 0);
        }
}

// The expected orders list indices into the case's tiles, in drawing order. In the first case the
// rows 10, 25 and 40 give 1, 2, 0 although the tile at 10 is the tallest: height counts only
// between rows within half a point.
TEST(HexBoardFrame, PaintersOrderRowsUpTheScreenFirstLowerPrismsFirstWithinHalfAPoint) {
    struct Case {
        const char* what;
        std::vector<ProjectedTile> tiles;
        std::vector<std::size_t> order;
    };
    const Case cases[] = {
        {"rows far apart, by y", {atRow(40, 0), atRow(10, 9), atRow(25, 3)}, {1, 2, 0}},
        {"0.4 apart, the lower prism first", {atRow(10.4, 1), atRow(10, 5)}, {0, 1}},
        {"0.6 apart, by y even when taller", {atRow(10.6, 1), atRow(10, 5)}, {1, 0}},
        {"equal tiles keep the entries' order", {atRow(10, 2), atRow(10.2, 2), atRow(10.1, 2)}, {0, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(HexBoardRenderer::paintersOrder(c.tiles), c.order) << c.what;

    // Three centres 0.4 points apart each: the comparator as written says c before b, b before a and a before c,
    // a cycle that std::sort may not be given. The order keeps the rows more than 0.5 apart in y order.
    const std::vector<ProjectedTile> chain{atRow(0, 3), atRow(0.4, 2), atRow(0.8, 1)};
    using HexBoardRenderer::paintsBefore;
    // Confirms that the three tiles really form the cycle; otherwise the order expected below
    // would prove nothing about how cycles are handled.
    ASSERT_TRUE(paintsBefore(chain[2], chain[1]) && paintsBefore(chain[1], chain[0]) &&
                paintsBefore(chain[0], chain[2]));
    // A cycle cannot satisfy all three pairs. This order keeps b before a and a before c, whose
    // rows are 0.8 apart, and gives up c before b, which are only 0.4 apart.
    EXPECT_EQ(HexBoardRenderer::paintersOrder(chain), (std::vector<std::size_t>{1, 0, 2}));
}

// Random small boards are held to two rules whatever the comparator does: the result is a
// permutation, and distant rows stay top first. Where the comparator is consistent, the result
// must also equal the stable sort exactly.
TEST(HexBoardFrame, PaintersOrderIsTheStableSortWhereverTheComparatorIsConsistent) {
    // The seed is fixed, so a failing round comes up again with the same tiles when the same build
    // is rerun.
    std::mt19937 random(7);
    int consistent = 0, inconsistent = 0;
    for (int round = 0; round < 3000; ++round) {
        // Rows on a 0.3-point grid, so that chains of near rows are common, and a few heights.
        std::vector<ProjectedTile> tiles;
        // Two to seven tiles: enough for cycles of three, and small enough for the cubic check of
        // the ordering in every round.
        const int n = 2 + int(random() % 6);
        for (int i = 0; i < n; ++i) tiles.push_back(atRow(0.3 * double(random() % 6), double(random() % 3)));
        const std::vector<std::size_t> order = HexBoardRenderer::paintersOrder(tiles);

        // Sorted, the indices must read 0 to n - 1, which catches both a dropped tile and one
        // drawn twice.
        std::vector<std::size_t> sortedIndices = order;
        std::sort(sortedIndices.begin(), sortedIndices.end());
        std::vector<std::size_t> all(tiles.size());
        std::iota(all.begin(), all.end(), std::size_t(0));
        ASSERT_EQ(sortedIndices, all) << "not a permutation";
        // Rows more than half a point apart are always drawn top first.
        for (std::size_t i = 0; i < order.size(); ++i)
            for (std::size_t j = i + 1; j < order.size(); ++j)
                ASSERT_FALSE(tiles[order[j]].centerScreen.y() < tiles[order[i]].centerScreen.y() - 0.5);

        if (isStrictWeakOrdering(tiles)) {
            ++consistent;
            // Comparing the indices themselves checks ties too: equivalent tiles must keep the
            // order they were given in.
            ASSERT_EQ(order, stableSorted(tiles)) << "round " << round;
        } else {
            ++inconsistent;
        }
    }
    // Both kinds of board came up.
    EXPECT_GT(consistent, 0);
    // Without both counts above zero, one branch might never have run and the test would pass
    // while checking less than it says.
    EXPECT_GT(inconsistent, 0);
}

TEST(HexBoardFrame, HitShapesAreTheHullOfTheBaseAndTopRingsInPaintersOrder) {
    BoardHost host;
    // The column q = 0 is owned and the others are wild. HX is q + r + 3, from 1 at (-1, -1) to 5
    // at (1, 1). Wild tiles get hit shapes as well, hence nine.
    for (int q = -1; q <= 1; ++q)
        for (int r = -1; r <= 1; ++r) host.put({q, r}, q == 0 ? std::optional(local) : std::nullopt, 1 + q + r + 2);
    const OrthographicProjector projector = projectorFor(host, 30, {200, 200}, 45);
    const Drawn drawn = drawFrame(host, projector, {400, 400});
    ASSERT_EQ(drawn.frame.hitShapes.size(), 9u);
    double lastY = -1e9;
    for (const auto& shape : drawn.frame.hitShapes) {
        const QPointF ground = projector.centerOf(shape.coordinate);
        // The half point of slack is needed because rows that close may be ordered by prism height
        // instead of by y.
        EXPECT_GE(ground.y(), lastY - 0.5);  // front-most last
        lastY = ground.y();
    }

    // The owned (0, 0), 3 HX: its hull reaches from the base ring down on the ground to the raised top ring.
    const ProjectedHexHitShape& shape = shapeOf(drawn.frame, {0, 0});
    // Screen y grows downwards, so the raised top centre has the smaller y and the difference is
    // positive.
    const double rise = projector.centerOf({0, 0}).y() - shape.topCenter.y();
    EXPECT_GT(rise, 1);
    EXPECT_NEAR(shape.topCenter.x(), projector.centerOf({0, 0}).x(), 1e-9);
    double top = 1e9, bottom = -1e9;
    for (const auto& p : shape.hullPoints2D) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    double baseTop = 1e9, baseBottom = -1e9;
    for (const auto& corner : HexCoordinate{0, 0}.polygonVertices(host.anchor, 1, 0, 0)) {
        // The owned brick is shrunk to 0.97 about its projected centre, so the expected base ring
        // is built the same way from the full hex corners.
        const QPointF p = projector.centerOf({0, 0}) + (projector.pointFor(corner) - projector.centerOf({0, 0})) * 0.97;
        baseTop = std::min(baseTop, p.y()), baseBottom = std::max(baseBottom, p.y());
        // Half-way up the wall, a hair inside the outline.
        const QPointF inside = projector.centerOf({0, 0}) + (p - projector.centerOf({0, 0})) * 0.99;
        EXPECT_TRUE(HexPolygon2D::contains({inside.x(), inside.y() - rise / 2}, shape.hullPoints2D));
    }
    // The lowest hull point belongs to the base ring and the highest to the top ring, which is the
    // base ring moved up by the rise. Together they show that the hull spans the whole prism, not
    // just its top face.
    EXPECT_NEAR(bottom, baseBottom, 1e-6);
    EXPECT_NEAR(top, baseTop - rise, 1e-6);
    EXPECT_EQ(shape.isPlayerOwned, true);
    EXPECT_EQ(shapeOf(drawn.frame, {1, 0}).isPlayerOwned, false);

    // A hover lift raises the base ring too, once it is more than a trace.
    ProjectedTile tile;
    // Stops at six corners, one per side of the hex, however many vertices the polygon returns.
    for (const auto& corner : HexCoordinate{0, 0}.polygonVertices(host.anchor, 1, 0, 0))
        if (tile.outerBase.size() < 6) tile.outerBase.push_back(projector.pointFor(corner));
    tile.totalExtrusionPx = 6;
    double groundBottom = -1e9;
    for (const auto& p : tile.outerBase) groundBottom = std::max(groundBottom, p.y());
    // The two lifts lie either side of the 0.05 threshold: 0.04 leaves the hull's bottom on the
    // ground, while 2.0 raises it by the full 2 points.
    for (const double lift : {0.04, 2.0}) {
        tile.hoverLiftPx = lift;
        double hullBottom = -1e9;
        for (const auto& p : HexBoardRenderer::hitHull(tile)) hullBottom = std::max(hullBottom, p.y);
        EXPECT_NEAR(hullBottom, groundBottom - (lift > 0.05 ? lift : 0), 1e-9) << lift;
    }
}

// The grid is checked edge by edge: each line is reduced to a direction-free key, then counted and
// looked up by the pair of hexes it separates.
TEST(HexBoardGround, EachUnownedEdgeOnceAndTerritoryEdgesLeftToThePerimeter) {
    // Wild (0, 0) and (1, 0) share an edge; (0, 1) is owned and borders both; (3, 0) is two hexes out.
    BoardHost host;
    host.put({0, 1}, local, 2);
    host.put({0, 0}, std::nullopt, 0);
    host.put({1, 0}, std::nullopt, 0);
    host.put({2, 0}, std::nullopt, 0);
    host.put({4, -1}, std::nullopt, 0);
    HexBoardCanvas canvas(host);
    canvas.prepare(true);
    const OrthographicProjector projector = projectorFor(host, 20, {200, 200});
    std::vector<ProjectedTile> tiles;
    for (const auto& entry : canvas.preparedEntries())
        tiles.push_back(*HexBoardRenderer::projectEntry(entry, {0, 0, 400, 400}, projector, 0.14,
                                                        host.animationEngineInstance));
    // Pointers into tiles are taken only once the vector is complete, since a later push_back
    // could reallocate it and leave them dangling.
    std::vector<const ProjectedTile*> sorted;
    HexBoardRenderer::TileMap byCoord;
    for (const auto& tile : tiles) {
        sorted.push_back(&tile);
        byCoord[tile.entry->tile.coordinate] = &tile;
    }
    const HexBoardRenderer::WildGroundGrid grid = HexBoardRenderer::wildGroundGrid(sorted, byCoord);

    // Each edge by its rounded end points, in either direction.
    auto key = [](const QLineF& line) {
        // Rounding to a hundredth of a point lets the same corner, projected from two neighbouring
        // hexes, give the same key despite floating-point noise.
        auto point = [](const QPointF& p) { return std::pair(std::lround(p.x() * 100), std::lround(p.y() * 100)); };
        const auto a = point(line.p1()), b = point(line.p2());
        // The smaller end point goes first, so a line drawn from either of its two hexes has one
        // key.
        return a < b ? std::pair(a, b) : std::pair(b, a);
    };
    std::map<decltype(key(QLineF())), int> seen;
    std::map<decltype(key(QLineF())), std::string> band;
    for (const auto& [lines, name] : {std::pair(&grid.near, "near"), std::pair(&grid.middle, "middle"),
                                      std::pair(&grid.far, "far")})
        for (const auto& line : *lines) {
            ++seen[key(line)];
            band[key(line)] = name;
        }
    // Finds the side k of a that faces b and returns the key of the line from corner k to the
    // next, with side 5 wrapping back to corner 0. It relies on edgeNeighborOffsets being in the
    // same order as the corners. Hex a must be projected; b need not be.
    auto edgeBetween = [&](const HexCoordinate& a, const HexCoordinate& b) {
        const ProjectedTile& t = *byCoord.at(a);
        for (int k = 0; k < 6; ++k)
            if (HexCoordinate{a.q + HexBoardRenderer::edgeNeighborOffsets[std::size_t(k)].first,
                              a.r + HexBoardRenderer::edgeNeighborOffsets[std::size_t(k)].second} == b)
                return key(QLineF(t.groundBase[k], t.groundBase[(k + 1) % 6]));
        // Fails loudly on a mistyped pair, where a made-up key would simply be absent and satisfy
        // the checks for a count of zero.
        throw std::runtime_error("not neighbours");
    };
    for (const auto& [edge, count] : seen) EXPECT_EQ(count, 1);
    // Four wild hexes of six edges: one edge shared twice ((0,0)-(1,0), (1,0)-(2,0)), two along the territory.
    EXPECT_EQ(seen.size(), 24u - 2 - 2);
    EXPECT_EQ(seen.count(edgeBetween({0, 0}, {0, 1})), 0u);
    EXPECT_EQ(seen.count(edgeBetween({1, 0}, {0, 1})), 0u);
    EXPECT_EQ(seen.count(edgeBetween({0, 0}, {1, 0})), 1u);
    EXPECT_EQ(seen.count(edgeBetween({0, 0}, {-1, 0})), 1u);  // facing an unprojected hex: drawn here
    // The band follows the nearer of the two hexes: (2, 0) is two out, (1, 0) one.
    EXPECT_EQ(band[edgeBetween({2, 0}, {1, 0})], "near");
    // Distances are to the owned (0, 1): (1, 0) is one away, (2, 0) two and (4, -1) four, giving
    // near, middle and far. The hexes on the far side of the last two edges are not on the board,
    // so the projected hex settles the band.
    EXPECT_EQ(band[edgeBetween({2, 0}, {3, 0})], "middle");
    EXPECT_EQ(band[edgeBetween({4, -1}, {5, -1})], "far");
    // Wild hexes keep the full radius of 20, not the 19.4 of an owned brick; that is why
    // neighbouring wild corners meet and their shared edges coincide.
    EXPECT_NEAR(grid.largestRadius, 20, 1e-6);
}

TEST(HexBoardFrame, AmbientAnimationOnlyWithSomethingThatMovesByItself) {
    BoardHost host;
    for (int q = -2; q <= 2; ++q) host.put({q, 0}, std::nullopt, 0);
    const OrthographicProjector projector = projectorFor(host, 30, {200, 200});
    // The baseline: wild ground alone never asks for another frame, so a true result below comes
    // from what the case adds.
    EXPECT_FALSE(drawFrame(host, projector, {400, 400}).frame.hasAmbientAnimation);

    struct Case {
        const char* what;
        // The projector's hex radius. An owned tile is drawn at 0.97 of it, so the home base cases
        // divide by 0.97 to land just either side of 18 drawn points.
        double radius;
        std::function<void(BoardHost&)> set;
        bool ambient;
    };
    const Case cases[] = {
        {"an owned plain tile", 30, [](BoardHost& h) { h.put({0, 0}, local, 3); }, false},
        {"a home base 18 points across", 18.1 / 0.97, [](BoardHost& h) { h.put({0, 0}, local, 3, [](HexTile& t) { t.isHomeBase = true; }); }, true},
        {"a home base 17.9 points across", 17.9 / 0.97, [](BoardHost& h) { h.put({0, 0}, local, 3, [](HexTile& t) { t.isHomeBase = true; }); }, false},
        {"a tile under siege", 30, [](BoardHost& h) { h.put({0, 0}, local, 3, [](HexTile& t) { t.isUnderSiege = true; }); }, true},
        {"a ranged aim", 30,
         [](BoardHost& h) {
             h.put({0, 0}, local, 3);
             // The aiming tile is the plain owned one that does not animate in the first case, so
             // the targeting session alone makes this frame ambient.
             h.ranged = RangedTargetingSession{{0, 0}, RangedAttackKind::mortar, 1, {{2, 0}}};
         },
         true},
    };
    for (const auto& c : cases) {
        BoardHost caseHost;
        for (int q = -2; q <= 2; ++q) caseHost.put({q, 0}, std::nullopt, 0);
        // Applied after the wild row is laid, so the case's own tile takes the place of the wild
        // one at (0, 0).
        c.set(caseHost);
        const OrthographicProjector p = projectorFor(caseHost, c.radius, {200, 200});
        EXPECT_EQ(drawFrame(caseHost, p, {400, 400}).frame.hasAmbientAnimation, c.ambient) << c.what;
    }
}
} // namespace TESSAVO_FILE_LOCAL
