// The board frame: culling, prism heights, the painter's order, hit shapes, the wild ground grid and a few
// pixel probes on an offscreen image under the orthographic test projector.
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

#include "support/BoardFixture.h"
#include "Views/Diorama/DioramaBoardDecorations.h"
#include "Views/Map/HexBoardCanvas.h"
#include "Views/Map/HexBoardRenderer.h"
#include "support/Screenshots.h"

using namespace tessavo;
using namespace tessavo::board_test;
using HexBoardRenderer::ProjectedTile;

namespace TESSAVO_FILE_LOCAL {

struct Drawn {
    QImage image;
    MapBoardFrame frame;
};

// The whole board drawn by `canvas` over `background`.
Drawn paintWhole(HexBoardCanvas& canvas, const MapProjector& projector, const QSize& size, const QColor& background) {
    Drawn drawn{QImage(size, QImage::Format_ARGB32_Premultiplied), {}};
    drawn.image.fill(background);
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawn.frame = canvas.paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), projector);
    return drawn;
}

Drawn drawFrame(BoardHost& host, const MapProjector& projector, const QSize& size,
                const QColor& background = Qt::transparent, HexBoardDecorations* decorations = nullptr,
                std::optional<HeldBands> heldBands = std::nullopt) {
    HexBoardCanvas canvas(host, decorations);
    canvas.prepare(true);
    canvas.holdBands(heldBands);
    return paintWhole(canvas, projector, size, background);
}

// A projector whose hexes are `radius` points across, with hex (0, 0) centred at `centre`.
OrthographicProjector projectorFor(const BoardHost& host, double radius, const QPointF& centre, double pitch = 0) {
    const OrthographicProjector unit(host.anchor, radius / HexCoordinate::hexRadiusMeters(), QPointF(0, 0), pitch);
    return OrthographicProjector(host.anchor, radius / HexCoordinate::hexRadiusMeters(),
                                 centre - unit.centerOf({0, 0}), pitch);
}

ProjectedTile atRow(double y, double height) {
    ProjectedTile tile;
    tile.centerScreen = {0, y};
    tile.totalExtrusionPx = height;
    return tile;
}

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
    const auto equivalent = [&](std::size_t a, std::size_t b) { return !less(a, b) && !less(b, a); };
    for (std::size_t a = 0; a < t.size(); ++a)
        for (std::size_t b = 0; b < t.size(); ++b)
            for (std::size_t c = 0; c < t.size(); ++c) {
                if (less(a, b) && less(b, c) && !less(a, c)) return false;
                if (equivalent(a, b) && equivalent(b, c) && !equivalent(a, c)) return false;
            }
    return true;
}

QColor over(const QColor& top, const QColor& under) {
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + under.redF() * (1 - a)),
                            float(top.greenF() * a + under.greenF() * (1 - a)),
                            float(top.blueF() * a + under.blueF() * (1 - a)));
}

// Channels of the pixel under `at` (unpremultiplied) within `tolerance` of `expected`, alpha included.
::testing::AssertionResult pixelNear(const QImage& image, const QPointF& at, const QColor& expected, int tolerance) {
    const QColor got = image.pixelColor(int(std::floor(at.x())), int(std::floor(at.y())));
    const int worst = std::max({std::abs(got.red() - expected.red()), std::abs(got.green() - expected.green()),
                                std::abs(got.blue() - expected.blue()), std::abs(got.alpha() - expected.alpha())});
    if (worst <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel at (" << at.x() << ", " << at.y() << ") is "
                                         << got.name(QColor::HexArgb).toStdString() << ", expected "
                                         << expected.name(QColor::HexArgb).toStdString();
}

// The ground edge of `c` (corner k to k + 1) whose mid-point lies highest or lowest on screen, optionally only
// among edges facing a hex that `facing` accepts: its mid-point and outward unit normal.
struct Edge {
    QPointF mid, normal;
};
Edge screenEdge(const BoardHost& host, const MapProjector& projector, const HexCoordinate& c, bool lowest,
                const std::function<bool(const HexCoordinate&)>& facing = {}) {
    const auto corners = c.polygonVertices(host.anchor, 1, 0, 0);
    const QPointF centre = projector.pointFor(c.centerCoordinate(host.anchor, 0, 0));
    std::optional<Edge> best;
    for (int k = 0; k < 6; ++k) {
        const auto [dq, dr] = HexBoardRenderer::edgeNeighborOffsets[std::size_t(k)];
        if (facing && !facing({c.q + dq, c.r + dr})) continue;
        const QPointF mid = (projector.pointFor(corners[std::size_t(k)]) + projector.pointFor(corners[std::size_t((k + 1) % 6)])) / 2;
        if (best && (lowest ? mid.y() <= best->mid.y() : mid.y() >= best->mid.y())) continue;
        const QPointF out = mid - centre;
        best = Edge{mid, out / std::hypot(out.x(), out.y())};
    }
    return *best;
}

const ProjectedHexHitShape& shapeOf(const MapBoardFrame& frame, const HexCoordinate& c) {
    for (const auto& shape : frame.hitShapes)
        if (shape.coordinate == c) return shape;
    throw std::runtime_error("no hit shape at " + c.description());
}

TEST(HexBoardFrame, TooSmallACanvasDrawsNothingAndCentresFarOutsideAreCulled) {
    struct Case {
        const char* what;
        QSize canvas;
        QPointF centre;
        bool drawn;
    };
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
        BoardHost host;
        host.put({0, 0}, local, 3);
        const OrthographicProjector projector = projectorFor(host, 20, c.centre);
        const Drawn drawn = drawFrame(host, projector, c.canvas);
        EXPECT_EQ(drawn.frame.hitShapes.size(), c.drawn ? 1u : 0u) << c.what;
    }

    // A centre that projects to no number is culled, with no hit shape left behind.
    struct Nowhere final : MapProjector {
        MapCamera cameraValue;
        QPointF pointFor(const LocationCoordinate2D&) const override { return {std::nan(""), std::nan("")}; }
        std::optional<LocationCoordinate2D> coordinateFor(const QPointF&) const override { return std::nullopt; }
        const MapCamera& camera() const override { return cameraValue; }
    };
    BoardHost host;
    host.put({0, 0}, local, 3);
    EXPECT_TRUE(drawFrame(host, Nowhere{}, {200, 200}).frame.hitShapes.empty());
}

TEST(HexBoardFrame, PrismsRiseWithPitchAndHXAndTheCandidateHomeBaseLiesFlat) {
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
    const DioramaAnimationEngine& resting = host.animationEngineInstance;
    std::map<HexCoordinate, ProjectedTile> tiles;
    for (const auto& entry : canvas.preparedEntries())
        tiles[entry.tile.coordinate] = *HexBoardRenderer::projectEntry(entry, bounds, projector, 0.203, resting);

    const ProjectedTile& four = tiles[{0, 0}];
    EXPECT_NEAR(four.radiusPx, 30 * 0.97, 1e-6);  // owned tiles are drawn as slightly smaller bricks
    EXPECT_NEAR(four.totalExtrusionPx, 0.203 * four.radiusPx * resting.continuousHeightFactor({0, 0}, 4, true, false),
                1e-9);
    EXPECT_GT(four.totalExtrusionPx, 0.5);
    EXPECT_EQ(four.hxUnits, 4);
    const ProjectedTile& forty = tiles[HexCoordinate{1, 0}];
    const ProjectedTile& wild = tiles[HexCoordinate{2, 0}];
    EXPECT_EQ(forty.hxUnits, 15);
    EXPECT_EQ(wild.hxUnits, 1);  // unowned: one unit whatever its HX
    EXPECT_EQ(wild.totalExtrusionPx, 0);

    host.placing = true;
    host.candidate = {0, 0};
    canvas.prepare(true);
    for (const auto& entry : canvas.preparedEntries())
        if (entry.tile.coordinate == HexCoordinate{0, 0}) {
            ASSERT_TRUE(entry.isCandidateHomeBase);
            const auto tile = HexBoardRenderer::projectEntry(entry, bounds, projector, 0.203, resting);
            EXPECT_EQ(tile->totalExtrusionPx, 0);
            EXPECT_EQ(tile->hoverLiftPx, 0);
        }
}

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
    ASSERT_TRUE(paintsBefore(chain[2], chain[1]) && paintsBefore(chain[1], chain[0]) &&
                paintsBefore(chain[0], chain[2]));
    EXPECT_EQ(HexBoardRenderer::paintersOrder(chain), (std::vector<std::size_t>{1, 0, 2}));
}

TEST(HexBoardFrame, PaintersOrderIsTheStableSortWhereverTheComparatorIsConsistent) {
    std::mt19937 random(7);
    int consistent = 0, inconsistent = 0;
    for (int round = 0; round < 3000; ++round) {
        // Rows on a 0.3-point grid, so that chains of near rows are common, and a few heights.
        std::vector<ProjectedTile> tiles;
        const int n = 2 + int(random() % 6);
        for (int i = 0; i < n; ++i) tiles.push_back(atRow(0.3 * double(random() % 6), double(random() % 3)));
        const std::vector<std::size_t> order = HexBoardRenderer::paintersOrder(tiles);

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
            ASSERT_EQ(order, stableSorted(tiles)) << "round " << round;
        } else {
            ++inconsistent;
        }
    }
    // Both kinds of board came up.
    EXPECT_GT(consistent, 0);
    EXPECT_GT(inconsistent, 0);
}

TEST(HexBoardFrame, HitShapesAreTheHullOfTheBaseAndTopRingsInPaintersOrder) {
    BoardHost host;
    for (int q = -1; q <= 1; ++q)
        for (int r = -1; r <= 1; ++r) host.put({q, r}, q == 0 ? std::optional(local) : std::nullopt, 1 + q + r + 2);
    const OrthographicProjector projector = projectorFor(host, 30, {200, 200}, 45);
    const Drawn drawn = drawFrame(host, projector, {400, 400});
    ASSERT_EQ(drawn.frame.hitShapes.size(), 9u);
    double lastY = -1e9;
    for (const auto& shape : drawn.frame.hitShapes) {
        const QPointF ground = projector.centerOf(shape.coordinate);
        EXPECT_GE(ground.y(), lastY - 0.5);  // front-most last
        lastY = ground.y();
    }

    // The owned (0, 0), 3 HX: its hull reaches from the base ring down on the ground to the raised top ring.
    const ProjectedHexHitShape& shape = shapeOf(drawn.frame, {0, 0});
    const double rise = projector.centerOf({0, 0}).y() - shape.topCenter.y();
    EXPECT_GT(rise, 1);
    EXPECT_NEAR(shape.topCenter.x(), projector.centerOf({0, 0}).x(), 1e-9);
    double top = 1e9, bottom = -1e9;
    for (const auto& p : shape.hullPoints2D) top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    double baseTop = 1e9, baseBottom = -1e9;
    for (const auto& corner : HexCoordinate{0, 0}.polygonVertices(host.anchor, 1, 0, 0)) {
        const QPointF p = projector.centerOf({0, 0}) + (projector.pointFor(corner) - projector.centerOf({0, 0})) * 0.97;
        baseTop = std::min(baseTop, p.y()), baseBottom = std::max(baseBottom, p.y());
        // Half-way up the wall, a hair inside the outline.
        const QPointF inside = projector.centerOf({0, 0}) + (p - projector.centerOf({0, 0})) * 0.99;
        EXPECT_TRUE(HexPolygon2D::contains({inside.x(), inside.y() - rise / 2}, shape.hullPoints2D));
    }
    EXPECT_NEAR(bottom, baseBottom, 1e-6);
    EXPECT_NEAR(top, baseTop - rise, 1e-6);
    EXPECT_EQ(shape.isPlayerOwned, true);
    EXPECT_EQ(shapeOf(drawn.frame, {1, 0}).isPlayerOwned, false);

    // A hover lift raises the base ring too, once it is more than a trace.
    ProjectedTile tile;
    for (const auto& corner : HexCoordinate{0, 0}.polygonVertices(host.anchor, 1, 0, 0))
        if (tile.outerBase.size() < 6) tile.outerBase.push_back(projector.pointFor(corner));
    tile.totalExtrusionPx = 6;
    double groundBottom = -1e9;
    for (const auto& p : tile.outerBase) groundBottom = std::max(groundBottom, p.y());
    for (const double lift : {0.04, 2.0}) {
        tile.hoverLiftPx = lift;
        double hullBottom = -1e9;
        for (const auto& p : HexBoardRenderer::hitHull(tile)) hullBottom = std::max(hullBottom, p.y);
        EXPECT_NEAR(hullBottom, groundBottom - (lift > 0.05 ? lift : 0), 1e-9) << lift;
    }
}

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
    std::vector<const ProjectedTile*> sorted;
    HexBoardRenderer::TileMap byCoord;
    for (const auto& tile : tiles) {
        sorted.push_back(&tile);
        byCoord[tile.entry->tile.coordinate] = &tile;
    }
    const HexBoardRenderer::WildGroundGrid grid = HexBoardRenderer::wildGroundGrid(sorted, byCoord);

    // Each edge by its rounded end points, in either direction.
    auto key = [](const QLineF& line) {
        auto point = [](const QPointF& p) { return std::pair(std::lround(p.x() * 100), std::lround(p.y() * 100)); };
        const auto a = point(line.p1()), b = point(line.p2());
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
    auto edgeBetween = [&](const HexCoordinate& a, const HexCoordinate& b) {
        const ProjectedTile& t = *byCoord.at(a);
        for (int k = 0; k < 6; ++k)
            if (HexCoordinate{a.q + HexBoardRenderer::edgeNeighborOffsets[std::size_t(k)].first,
                              a.r + HexBoardRenderer::edgeNeighborOffsets[std::size_t(k)].second} == b)
                return key(QLineF(t.groundBase[k], t.groundBase[(k + 1) % 6]));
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
    EXPECT_EQ(band[edgeBetween({2, 0}, {3, 0})], "middle");
    EXPECT_EQ(band[edgeBetween({4, -1}, {5, -1})], "far");
    EXPECT_NEAR(grid.largestRadius, 20, 1e-6);
}

TEST(HexBoardPixels, HostileCapOwnPerimeterAndAnUntouchedTilesBareGround) {
    // The player's two tiles, a hostile faction's tile with its own green colour, and untouched wild ground
    // around them; flat view, radius 60, no badges.
    BoardHost host;
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    for (int q = -3; q <= 3; ++q)
        for (int r = -3; r <= 3; ++r) host.put({q, r}, std::nullopt, 0);
    host.put({0, 0}, local, 1);
    host.put({-1, 0}, local, 1);
    host.put({2, -1}, "rival-hostile", 1);
    host.resourceIcons = false;
    const double radius = 60;
    const OrthographicProjector projector = projectorFor(host, radius, {400, 300});
    const QColor paper(255, 255, 255);
    const Drawn onPaper = drawFrame(host, projector, {800, 600}, paper);
    const Drawn bare = drawFrame(host, projector, {800, 600});
    test_support::saveScreenshot(onPaper.image, QStringLiteral("board-probes.png"));

    // The hostile tile's cap ring is crimson, not its faction's green: probe the bevel ring half-way between
    // the inner and outer top rings towards the viewer, over the faint body of this low tile and the paper.
    const ProjectedHexHitShape& hostile = shapeOf(onPaper.frame, {2, -1});
    const Edge upper = screenEdge(host, projector, {2, -1}, true);
    const double apothem = std::hypot(upper.mid.x() - projector.centerOf({2, -1}).x(),
                                      upper.mid.y() - projector.centerOf({2, -1}).y()) * 0.97;
    const QPointF ring = hostile.topCenter + upper.normal * apothem * (1 + 0.7416) / 2;
    HexBoardCanvas prepared(host);
    prepared.prepare(true);
    const auto hostileEntry = std::find_if(prepared.preparedEntries().begin(), prepared.preparedEntries().end(),
                                           [](const auto& e) { return e.tile.coordinate == HexCoordinate{2, -1}; });
    ASSERT_NE(hostileEntry, prepared.preparedEntries().end());
    const double rise = projector.centerOf({2, -1}).y() - hostile.topCenter.y();
    const QColor body = HexBoardRenderer::capBodyColor(*hostileEntry, rise, 2 * 0.97 * radius);
    EXPECT_LT(body.alphaF(), 0.35);  // a low tile stays a tint over its ground
    EXPECT_TRUE(pixelNear(onPaper.image, ring, over(QColor::fromRgbF(0.92f, 0.18f, 0.28f, 0.38f), over(body, paper)), 6));

    // The own territory's border below (0, 0), on the ground edge facing the wild hex in front of it: the
    // faction colour, nearly opaque, just outside the wall's foot.
    const Edge front = screenEdge(host, projector, {0, 0}, true, [](const HexCoordinate& n) {
        return n != HexCoordinate{-1, 0};
    });
    const QPointF border = front.mid + front.normal * 1.0;
    EXPECT_TRUE(pixelNear(bare.image, border, QColor(0x3B, 0x82, 0xF6, 243), 12));

    // An untouched wild hex: nothing on its ground, but its grid edges are there.
    const QPointF wild = projector.centerOf({-2, 2});
    EXPECT_EQ(qAlpha(bare.image.pixel(wild.toPoint())), 0);
    const QPointF shared = (wild + projector.centerOf({-1, 2})) / 2;
    EXPECT_GT(qAlpha(bare.image.pixel(int(std::floor(shared.x())), int(std::floor(shared.y())))), 8);
}

TEST(HexBoardPixels, ATallStacksTopIsSolid) {
    // A tall own stack in a tilted view beside a selected wild tile, drawn over a white and over a black ground:
    // nothing behind the top (its own back walls with their layer lines, the ground, other tiles) may show
    // through it, so every point of the top looks the same over both grounds.
    BoardHost host;
    host.put({0, 0}, local, 12);
    host.put({0, -1}, std::nullopt, 0);
    host.selected = HexCoordinate{0, -1};
    host.resourceIcons = false;
    const double radius = 60;
    const OrthographicProjector projector = projectorFor(host, radius, {400, 420}, 50);
    const Drawn onWhite = drawFrame(host, projector, {800, 600}, Qt::white);
    const Drawn onBlack = drawFrame(host, projector, {800, 600}, Qt::black);
    const Drawn bare = drawFrame(host, projector, {800, 600});
    test_support::saveScreenshot(onWhite.image, QStringLiteral("board-tall-stack.png"));
    const QPointF top = shapeOf(onWhite.frame, {0, 0}).topCenter;
    ASSERT_LT(top.y(), projector.centerOf({0, 0}).y() - radius);  // taller than the hex is deep

    // Above and below the power number at the centre, inside the inner ring, and on the bevel ring.
    for (const QPointF& offset : {QPointF(0, -30), QPointF(0, 30), QPointF(0, -48), QPointF(-44, 10)}) {
        const QPointF at = top + offset;
        EXPECT_TRUE(pixelNear(onWhite.image, at, onBlack.image.pixelColor(int(at.x()), int(at.y())), 1))
            << "offset " << offset.x() << ", " << offset.y();
        EXPECT_EQ(qAlpha(bare.image.pixel(int(at.x()), int(at.y()))), 255);
    }
}

TEST(HexBoardPixels, ResourceBadgesShowWhileTheSwitchIsOn) {
    // Wild tiles with wood or stone next to the territory and farther out, and an own tile with neither, at a
    // radius where every badge may show: the resources appear over each wild tile's centre with the switch on
    // and go with it off; the tile without resources shows nothing either way.
    BoardHost host;
    for (int q = -1; q <= 4; ++q)
        for (int r = -1; r <= 1; ++r) host.put({q, r}, std::nullopt, 0, [](HexTile& t) { t.naturalResources = {}; });
    host.put({0, 0}, local, 1, [](HexTile& t) { t.naturalResources = {}; });
    host.put({1, 0}, std::nullopt, 0, [](HexTile& t) { t.naturalResources = ResourceBundle(3, 0, 0); });
    host.put({4, 0}, std::nullopt, 0, [](HexTile& t) { t.naturalResources = ResourceBundle(0, 2, 0); });
    const OrthographicProjector projector = projectorFor(host, 50, {150, 200});
    const Drawn on = drawFrame(host, projector, {700, 400});
    host.resourceIcons = false;
    const Drawn off = drawFrame(host, projector, {700, 400});
    test_support::saveScreenshot(on.image, QStringLiteral("board-resource-badges.png"));

    const auto changedAround = [&](const HexCoordinate& c) {
        const QPoint centre = projector.centerOf(c).toPoint();
        int changed = 0;
        for (int y = centre.y() - 15; y <= centre.y() + 15; ++y)
            for (int x = centre.x() - 30; x <= centre.x() + 30; ++x)
                if (on.image.pixel(x, y) != off.image.pixel(x, y)) ++changed;
        return changed;
    };
    EXPECT_GT(changedAround({1, 0}), 60);
    EXPECT_GT(changedAround({4, 0}), 60);
    EXPECT_EQ(changedAround({0, 0}), 0);
    EXPECT_EQ(changedAround({2, 1}), 0);
}

TEST(HexBoardPixels, WildBiomesReadApartAndOwnedTilesKeepTheirTops) {
    // A row of wild forest, grassland and cobblestone, and an own tile, with the diorama's figures: each wild
    // tile shows its biome's scenery, in colours of its own; the own tile shows none; far out, none at all.
    BoardHost host;
    const TerrainBiome biomes[] = {TerrainBiome::forestAndJungle, TerrainBiome::grassland, TerrainBiome::cobblestone};
    for (int q = 0; q < 3; ++q)
        host.put({q, 0}, std::nullopt, 0, [&](HexTile& t) { t.biome = biomes[q]; });
    host.put({3, 0}, local, 1, [](HexTile& t) { t.biome = TerrainBiome::forestAndJungle; });
    host.resourceIcons = false;
    DioramaBoardDecorations diorama;
    const OrthographicProjector near = projectorFor(host, 50, {80, 150});
    const Drawn plain = drawFrame(host, near, {560, 300});
    const Drawn scenery = drawFrame(host, near, {560, 300}, Qt::transparent, &diorama);
    test_support::saveScreenshot(scenery.image, QStringLiteral("board-biomes.png"));

    const auto colours = [&](const HexCoordinate& c) {
        std::set<QRgb> seen;
        const QPoint centre = near.centerOf(c).toPoint();
        for (int y = centre.y() - 40; y <= centre.y() + 40; ++y)
            for (int x = centre.x() - 40; x <= centre.x() + 40; ++x)
                if (scenery.image.pixel(x, y) != plain.image.pixel(x, y)) seen.insert(scenery.image.pixel(x, y) & 0xF0F0F0F0);
        return seen;
    };
    const auto forest = colours({0, 0}), grass = colours({1, 0}), stone = colours({2, 0});
    EXPECT_GT(forest.size(), 3u);
    EXPECT_NE(forest, grass);
    EXPECT_NE(grass, stone);
    EXPECT_NE(forest, stone);
    EXPECT_TRUE(colours({3, 0}).empty());

    const OrthographicProjector far = projectorFor(host, biomePropMinimumRadius - 1, {80, 150});
    EXPECT_TRUE(drawFrame(host, far, {560, 300}).image == drawFrame(host, far, {560, 300}, Qt::transparent, &diorama).image);
}

TEST(HexBoardPixels, TheMarketStandsOnItsTopAtTheTilesRadiusAtEveryZoom) {
    // The figures take their place and size from what the board hands them: the raised top rings of their own
    // tile and its on-screen radius, at every zoom and tilt (their size clamps and rim anchors are the
    // figures' own, tested with them).
    struct Recorded final : HexBoardDecorations {
        std::optional<StructurePropPlacement> market;
        void drawStructureProp(QPainter&, const HexTile& tile, const StructurePropPlacement& place,
                               const DioramaAnimationEngine&) override {
            if (tile.improvement == RegionalImprovement::market) market = place;
        }
    };
    for (const double radius : {19.0, 40.0, 85.0, 200.0})
        for (const double pitch : {0.0, 50.0}) {
            BoardHost host;
            host.put({0, 0}, local, 6, [](HexTile& t) { t.improvement = RegionalImprovement::market; });
            Recorded recorded;
            const OrthographicProjector projector = projectorFor(host, radius, {400, 500}, pitch);
            const Drawn drawn = drawFrame(host, projector, {800, 700}, Qt::transparent, &recorded);
            const std::string at = "radius " + std::to_string(radius) + ", pitch " + std::to_string(pitch);
            ASSERT_TRUE(recorded.market) << at;
            const StructurePropPlacement& place = *recorded.market;
            EXPECT_NEAR(place.radiusPx, 0.97 * radius, 1e-6 * radius) << at;
            const QPointF top = shapeOf(drawn.frame, {0, 0}).topCenter;
            EXPECT_NEAR(place.center.x(), top.x(), 1e-6) << at;
            EXPECT_NEAR(place.center.y(), top.y(), 1e-6) << at;
            ASSERT_EQ(place.topOuter.size(), 6) << at;
            ASSERT_EQ(place.topInner.size(), 6) << at;
            for (int i = 0; i < 6; ++i) {
                EXPECT_NEAR(std::hypot(place.topOuter[i].x() - top.x(), place.topOuter[i].y() - top.y()),
                            0.97 * radius, 1e-6 * radius) << at;
                EXPECT_NEAR(std::hypot(place.topInner[i].x() - top.x(), place.topInner[i].y() - top.y()),
                            0.97 * 0.7416 * radius, 1e-6 * radius) << at;
            }
        }
}

TEST(HexBoardFrame, AmbientAnimationOnlyWithSomethingThatMovesByItself) {
    BoardHost host;
    for (int q = -2; q <= 2; ++q) host.put({q, 0}, std::nullopt, 0);
    const OrthographicProjector projector = projectorFor(host, 30, {200, 200});
    EXPECT_FALSE(drawFrame(host, projector, {400, 400}).frame.hasAmbientAnimation);

    struct Case {
        const char* what;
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
             h.ranged = RangedTargetingSession{{0, 0}, RangedAttackKind::mortar, 1, {{2, 0}}};
         },
         true},
    };
    for (const auto& c : cases) {
        BoardHost caseHost;
        for (int q = -2; q <= 2; ++q) caseHost.put({q, 0}, std::nullopt, 0);
        c.set(caseHost);
        const OrthographicProjector p = projectorFor(caseHost, c.radius, {200, 200});
        EXPECT_EQ(drawFrame(caseHost, p, {400, 400}).frame.hasAmbientAnimation, c.ambient) << c.what;
    }
}
} // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// The ground laid back over a box of the frame, as the map surface lays its base map.
void layGround(QImage& image, const RasterRows& box, const QColor& ground) {
    const int left = std::clamp(box.left, 0, image.width()), right = std::clamp(box.right, left, image.width());
    for (int y = std::max(box.begin, 0); y < std::min(box.end, image.height()); ++y)
        std::fill(reinterpret_cast<QRgb*>(image.scanLine(y)) + left, reinterpret_cast<QRgb*>(image.scanLine(y)) + right,
                  ground.rgba());
}

// A shape cut by a box's side sums its coverage from there rather than from its own edge: a level apart at most.
bool withinRounding(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 1 && std::abs(qGreen(a) - qGreen(b)) <= 1 &&
           std::abs(qBlue(a) - qBlue(b)) <= 1 && std::abs(qAlpha(a) - qAlpha(b)) <= 1;
}

// Own tiles within two hexes of a home base at (0, 0), selected for a quick pour (the rims of the tiles it may pour
// into pulse), among wild ones.
void fillQuickPourBoard(BoardHost& host) {
    for (int q = -5; q <= 5; ++q)
        for (int r = -5; r <= 5; ++r) {
            const HexCoordinate c{q, r};
            if (c.distance({0, 0}) <= 2)
                host.put(c, local, c == HexCoordinate{0, 0} ? 9 : 1 + (q + 5 + r) % 3,
                         [&](HexTile& t) { t.isHomeBase = c == HexCoordinate{0, 0}; });
            else
                host.put(c, std::nullopt, 0);
        }
    host.selected = HexCoordinate{0, 0};
    host.machine.replaceCorePhase(gesture_phase::QuickPour{});
}

// The boxes `last` held redrawn over it, each laid back to the ground first, as the map surface redraws them.
Drawn redrawOver(HexBoardCanvas& canvas, const Drawn& last, const MapProjector& projector, const QColor& ground) {
    Drawn drawn{last.image, {}};
    QPainter painter(&drawn.image);
    painter.setRenderHint(QPainter::Antialiasing);
    const MapBoardRowsRedraw redraw{*last.frame.ambientRows,
                                    [&](const RasterRows& rows) { layGround(drawn.image, rows, ground); }};
    drawn.frame = canvas.paintRows(painter, QRectF(QPointF(0, 0), QSizeF(last.image.size())), projector, redraw);
    return drawn;
}

// Where only the ambient animation moved, redrawing the boxes it held and the boxes it holds, over the ground
// there, gives the whole frame, the other pixels of their rows left as they were.
TEST(HexBoardFrame, ARedrawOfTheAmbientRowsIsTheWholeFrame) {
    BoardHost host;
    const HexCoordinate home{0, -3}, siege{1, 2};
    for (int q = -4; q <= 4; ++q)
        for (int r = -4; r <= 4; ++r)
            if (HexCoordinate{q, r} != home && HexCoordinate{q, r} != siege) host.put({q, r}, std::nullopt, 0);
    host.put(home, local, 3, [](HexTile& t) { t.isHomeBase = true; });
    host.put(siege, local, 3, [](HexTile& t) { t.isUnderSiege = true; });
    const OrthographicProjector projector = projectorFor(host, 30, {300, 300}, 40);
    DioramaBoardDecorations decorations;
    HexBoardCanvas canvas(host, &decorations);
    canvas.prepare(true);
    const QSize size(600, 600);
    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    const QColor ground(236, 232, 223);
    const auto whole = [&] { return paintWhole(canvas, projector, size, ground); };
    host.animationEngineInstance.startAmbientLoop();
    const Drawn first = whole();
    ASSERT_TRUE(first.frame.hasAmbientAnimation);
    ASSERT_TRUE(first.frame.ambientRows.has_value());
    int held = 0;
    for (const RasterRows& rows : *first.frame.ambientRows) held += rows.end - rows.begin;
    EXPECT_GT(held, 0);
    EXPECT_LT(held, size.height() / 2);  // the two tiles' rows, not the board's

    const double phase = host.animationEngineInstance.ambientPhase();
    host.clock->advance(0.7);
    ASSERT_NE(host.animationEngineInstance.ambientPhase(), phase);
    const Drawn second = whole();
    ASSERT_NE(first.image, second.image);  // the marks moved

    QImage redrawn = first.image;
    std::vector<RasterRows> laidBack;
    {
        QPainter painter(&redrawn);
        painter.setRenderHint(QPainter::Antialiasing);
        const MapBoardRowsRedraw redraw{*first.frame.ambientRows, [&](const RasterRows& rows) {
                                            laidBack.push_back(rows);
                                            layGround(redrawn, rows, ground);
                                        }};
        const MapBoardFrame frame = canvas.paintRows(painter, bounds, projector, redraw);
        EXPECT_EQ(frame.redrawnRows.size(), laidBack.size());
        EXPECT_EQ(frame.hitShapes.size(), second.frame.hitShapes.size());
    }
    ASSERT_FALSE(laidBack.empty());
    // The two tiles' boxes, not the width of their rows.
    for (const RasterRows& box : laidBack) EXPECT_LT(box.right - box.left, size.width() / 2);
    int differing = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            if (!withinRounding(redrawn.pixel(x, y), second.image.pixel(x, y))) ++differing;
    EXPECT_EQ(differing, 0);
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// The quick pour's pulsing rims on a board of own tiles: frame after frame of row redraws, each over the last,
// comes out as the whole frame drawn at that moment, hit shapes included.
TEST(HexBoardFrame, RowRedrawsOfThePulsingRimsMatchTheWholeFrameAtEachPhase) {
    BoardHost host;
    fillQuickPourBoard(host);
    const OrthographicProjector projector = projectorFor(host, 30, {300, 300}, 40);
    DioramaBoardDecorations decorations;
    HexBoardCanvas canvas(host, &decorations);
    canvas.prepare(true);
    ASSERT_GT(std::count_if(canvas.preparedEntries().begin(), canvas.preparedEntries().end(),
                            [](const auto& e) { return e.isQuickPourEligible; }),
              6);
    const QSize size(600, 600);
    const QColor ground(236, 232, 223);
    const auto whole = [&] { return paintWhole(canvas, projector, size, ground); };
    host.animationEngineInstance.startAmbientLoop();
    Drawn last = whole();
    ASSERT_TRUE(last.frame.ambientRows.has_value());
    // Steps across the rims' pulse: bright, dim and in between.
    for (const double seconds : {0.1, 0.23, 0.31, 0.47}) {
        host.clock->advance(seconds);
        const Drawn expected = whole();
        const auto [redrawn, frame] = redrawOver(canvas, last, projector, ground);
        ASSERT_NE(expected.image, last.image) << seconds;  // the rims pulsed
        int differing = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (!withinRounding(redrawn.pixel(x, y), expected.image.pixel(x, y))) ++differing;
        EXPECT_EQ(differing, 0) << seconds;
        ASSERT_EQ(frame.hitShapes.size(), expected.frame.hitShapes.size());
        for (std::size_t i = 0; i < frame.hitShapes.size(); ++i) {
            EXPECT_EQ(frame.hitShapes[i].coordinate, expected.frame.hitShapes[i].coordinate);
            EXPECT_EQ(frame.hitShapes[i].topCenter, expected.frame.hitShapes[i].topCenter);
        }
        ASSERT_TRUE(frame.ambientRows.has_value());
        last = {redrawn, frame};
    }
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// Home bases' pulsing bands drawn at levels 0 and 1, blended at the pulse's level, give the whole frame at that
// moment (up to rounding), with what lies over the bands in the board's order; at a fixed level the bands are no
// longer ambient rows, while a tile under siege still is.
TEST(HexBoardFrame, TheBandsBlendedBetweenTwoLevelsAreTheWholeFrameAtEachPhase) {
    BoardHost host;
    host.rival("rival-hostile", "#22C55E", DiplomaticRelation::hostile);
    const HexCoordinate siege{4, -4};
    for (int q = -5; q <= 5; ++q)
        for (int r = -5; r <= 5; ++r) {
            const HexCoordinate c{q, r};
            const bool own = c.distance({0, 0}) <= 2, rival = c.distance({-4, 4}) <= 1;
            if (c == siege)
                host.put(c, local, 2, [](HexTile& t) { t.isUnderSiege = true; });
            else if (own || rival)
                host.put(c, own ? std::optional(local) : std::optional<std::string>("rival-hostile"),
                         1 + (q + 5 + r) % 3, [](HexTile& t) { t.isHomeBase = true; });
            else
                host.put(c, std::nullopt, 0);
        }
    host.selected = HexCoordinate{0, 0};
    const OrthographicProjector projector = projectorFor(host, 30, {300, 300}, 40);
    DioramaBoardDecorations decorations;
    const auto whole = [&](std::optional<HeldBands> held) {
        return drawFrame(host, projector, {600, 600}, QColor(236, 232, 223), &decorations, held);
    };
    const auto heldRows = [](const MapBoardFrame& frame) {
        int held = 0;
        for (const RasterRows& rows : frame.ambientRows.value()) held += rows.end - rows.begin;
        return held;
    };
    host.animationEngineInstance.startAmbientLoop();
    for (const double seconds : {0.0, 0.1, 0.23, 0.31, 0.47}) {
        host.clock->advance(seconds);
        const Drawn expected = whole(std::nullopt), low = whole(HeldBands{0.0}), high = whole(HeldBands{1.0});
        const double level = 0.5 + 0.5 * std::sin(1.5 * host.animationEngineInstance.ambientPhase());
        ASSERT_TRUE(expected.frame.bandPulse.has_value());
        EXPECT_NEAR(*expected.frame.bandPulse, level, 1e-9);
        EXPECT_EQ(low.frame.bandPulse, expected.frame.bandPulse);
        EXPECT_TRUE(low.frame.hasAmbientAnimation);
        // The siege cordon's rows alone.
        EXPECT_GT(heldRows(low.frame), 0) << seconds;
        EXPECT_LT(heldRows(low.frame), 100) << seconds;
        EXPECT_GT(heldRows(expected.frame), 300) << seconds;
        // Held as they stand, the bands look as ever.
        EXPECT_EQ(whole(HeldBands{}).image, expected.image) << seconds;
        ASSERT_NE(low.image, high.image);
        int worst = 0;
        for (int y = 0; y < low.image.height(); ++y)
            for (int x = 0; x < low.image.width(); ++x) {
                const QRgb a = low.image.pixel(x, y), b = high.image.pixel(x, y), e = expected.image.pixel(x, y);
                const auto blend = [&](int (*channel)(QRgb)) {
                    return std::abs(int(std::lround(channel(a) + level * (channel(b) - channel(a)))) - channel(e));
                };
                worst = std::max({worst, blend(qRed), blend(qGreen), blend(qBlue)});
            }
        EXPECT_LE(worst, 2) << seconds;  // rounding
    }
}

}  // namespace TESSAVO_FILE_LOCAL

namespace TESSAVO_FILE_LOCAL {

// A canvas keeps what frames where only the ambient animation moves can reuse (the projected tiles, the hover
// shadow, each redrawn box's still tiles). After each change below, the kept canvas's whole frame and its row
// redraws that follow must match a fresh canvas's whole frame at that moment.
TEST(HexBoardFrame, WhatTheCanvasKeepsBetweenFramesFollowsEachChange) {
    BoardHost host;
    fillQuickPourBoard(host);
    DioramaAnimationEngine& engine = host.animationEngineInstance;
    // Hovered: the tile stands lifted over its blurred shadow.
    engine.setCommandHoverCoordinate(HexCoordinate{1, 0});
    const auto settle = [&] {
        for (int i = 0; i < 300 && !engine.hoverLiftTweens().empty(); ++i) host.clock->advance(0.02);
        ASSERT_TRUE(engine.hoverLiftTweens().empty());
    };
    settle();
    OrthographicProjector projector = projectorFor(host, 30, {300, 300}, 40);
    QColor ground(236, 232, 223);
    DioramaBoardDecorations decorations;
    HexBoardCanvas canvas(host, &decorations);
    canvas.prepare(true);
    const QSize size(600, 600);
    engine.startAmbientLoop();

    const auto differing = [&](const QImage& a, const QImage& b) {
        int count = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                if (!withinRounding(a.pixel(x, y), b.pixel(x, y))) ++count;
        return count;
    };
    // A whole frame of the kept canvas, then row redraws as the phase moves on, each against a fresh canvas.
    const auto check = [&](const char* what) {
        Drawn last = paintWhole(canvas, projector, size, ground);
        const Drawn fresh = drawFrame(host, projector, size, ground, &decorations);
        EXPECT_EQ(last.image, fresh.image) << what;
        ASSERT_TRUE(last.frame.ambientRows.has_value()) << what;
        for (const double seconds : {0.11, 0.13, 0.29}) {
            host.clock->advance(seconds);
            const Drawn expected = drawFrame(host, projector, size, ground, &decorations);
            const auto [redrawn, frame] = redrawOver(canvas, last, projector, ground);
            EXPECT_EQ(differing(redrawn, expected.image), 0) << what << " " << seconds;
            ASSERT_EQ(frame.hitShapes.size(), expected.frame.hitShapes.size()) << what;
            for (std::size_t i = 0; i < frame.hitShapes.size(); ++i)
                EXPECT_EQ(frame.hitShapes[i].hullPoints2D, expected.frame.hitShapes[i].hullPoints2D) << what;
            ASSERT_TRUE(frame.ambientRows.has_value()) << what;
            last = {redrawn, frame};
        }
    };
    check("first frames");

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the phase alone", [] {}},
        {"the camera moved", [&] { projector = projectorFor(host, 30, {310, 296}, 40); }},
        // The same place on screen, taller prisms.
        {"the camera tilted", [&] { projector = projectorFor(host, 30, {310, 296}, 55); }},
        {"a tile grew",
         [&] {
             host.put({1, -1}, local, 7);
             ++host.version;
             canvas.prepare(false);
         }},
        {"another tile hovered",
         [&] {
             engine.setCommandHoverCoordinate(HexCoordinate{-1, 1});
             settle();
         }},
        {"the ground under the board changed", [&] { ground = QColor(40, 44, 52); }},
    };
    for (const Case& c : cases) {
        c.change();
        check(c.what);
    }
}

}  // namespace TESSAVO_FILE_LOCAL
