// A few pixel probes of the board frame on an offscreen image under the orthographic test projector.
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
        std::optional<TileTopPlacement> market;
        void drawTileTop(QPainter&, const HexTile& tile, const HexBiomeProfile&, const TileTopPlacement& place,
                         const TileTopMarks& marks, const DioramaAnimationEngine&) override {
            if (marks.structure && tile.improvement == RegionalImprovement::market) market = place;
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
            const TileTopPlacement& place = *recorded.market;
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

} // namespace TESSAVO_FILE_LOCAL
