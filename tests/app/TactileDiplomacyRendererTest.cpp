#include <gtest/gtest.h>

#include <QPainter>

#include <deque>
#include <tuple>

#include "Views/Map/MapProjection.h"
#include "Views/Components/SpriteShadow.h"
#include "Views/Map/TactileDiplomacyRenderer.h"

using namespace tessavo;
namespace R = TactileDiplomacyRenderer;

namespace TESSAVO_FILE_LOCAL {

void expectColour(const QColor& c, double r, double g, double b, double a, const char* what) {
    EXPECT_NEAR(c.redF(), r, 1e-3) << what;
    EXPECT_NEAR(c.greenF(), g, 1e-3) << what;
    EXPECT_NEAR(c.blueF(), b, 1e-3) << what;
    EXPECT_NEAR(c.alphaF(), a, 1e-3) << what;
}

// Tiles projected this frame, standing on `centre` and raised by `extrusion` points.
struct ProjectedTops {
    std::deque<HexBoardRenderer::ProjectedTile> tiles;
    HexBoardRenderer::TileMap byHex;

    ProjectedTops(std::initializer_list<std::tuple<HexCoordinate, QPointF, double>> tops) {
        for (const auto& [coordinate, centre, extrusion] : tops) {
            HexBoardRenderer::ProjectedTile& tile = tiles.emplace_back();
            tile.centerScreen = centre;
            tile.totalExtrusionPx = extrusion;
            byHex[coordinate] = &tile;
        }
    }
};

// Premultiplied pixel as straight components 0 … 1.
std::array<double, 4> sample(const QImage& image, QPointF at) {
    const QPoint p = (at * image.devicePixelRatio()).toPoint();
    const QColor c = QColor::fromRgba(image.pixel(p));
    return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
}

TEST(TactileDiplomacyRenderer, RelationColourTable) {
    using DR = DiplomaticRelation;
    expectColour(R::factionColor(DR::neutral), 0.976, 0.412, 0.204, 1, "neutral tint");
    expectColour(R::factionColor(DR::tradePartner), 0.18, 0.769, 0.714, 1, "trade partner shares the pact teal");
    expectColour(R::factionColor(std::nullopt), 0.0, 0.9, 1.0, 1, "none is cyan in the tint");
    expectColour(R::outerStrokeColor(std::nullopt, false), 0.98, 0.22, 0.30, 0.68, "none has its own red rim");
    expectColour(R::outerStrokeColor(DR::hostile, false), 0.98, 0.26, 0.34, 0.72, "hostile rim");
    expectColour(R::outerStrokeColor(DR::coalitionAlly, true), 1, 1, 1, 0.98, "selected rim is white");
    expectColour(R::outerBevelFillColor(std::nullopt, true), 0.92, 0.18, 0.28, 0.50, "none reads hostile red");
    expectColour(R::innerTerrainFillColor(DR::pact, false), 0.18, 0.77, 0.71, 0.11, "pact terrain");
    expectColour(R::innerGrooveStrokeColor(DR::neutral, true), 1.0, 0.48, 0.28, 0.65, "groove");
    expectColour(R::wallGrooveStrokeColor(DR::coalitionAlly, true), 0.10, 0.36, 0.48, 0.16, "back wall groove");
    expectColour(R::verticalRibStrokeColor(DR::hostile, false), 0.48, 0.10, 0.16, 0.32, "rib");
    EXPECT_EQ(R::wallBaseColorComponents(DR::pact), (std::array<double, 4>{0.14, 0.64, 0.58, 0.86}));
}

TEST(TactileDiplomacyRenderer, SupplyLineSamplingFollowsTheLength) {
    struct Case {
        double length;
        int tieCount, railSegments;
    };
    for (const Case c : {Case{14.5, 6, 12}, Case{100, 10, 12}, Case{200, 21, 25}, Case{400, 36, 40}}) {
        const auto g = R::supplyLineGeometry(QPointF(50, 300), QPointF(50 + c.length, 300));
        ASSERT_TRUE(g) << c.length;
        EXPECT_EQ(g->tieCount, c.tieCount) << c.length;
        EXPECT_EQ(int(g->ties.size()), c.tieCount - 1) << c.length;
        EXPECT_EQ(g->railSegments, c.railSegments) << c.length;
        EXPECT_EQ(int(g->leftRail.size()), c.railSegments + 1) << c.length;
    }
    EXPECT_FALSE(R::supplyLineGeometry(QPointF(10, 10), QPointF(10, 24)));  // 14 apart: nothing
    EXPECT_FALSE(R::supplyLineGeometry(QPointF(10, 10), QPointF(10, 10)));
}

TEST(TactileDiplomacyRenderer, TheArchAlwaysBulgesUpBetweenThirtyAndAHundredFortyPoints) {
    for (const auto& [from, to] : {std::pair{QPointF(0, 0), QPointF(40, 0)}, std::pair{QPointF(300, 0), QPointF(0, 0)},
                                    std::pair{QPointF(0, 500), QPointF(20, 0)}, std::pair{QPointF(0, 0), QPointF(1000, 200)}}) {
        const auto g = R::supplyLineGeometry(from, to);
        ASSERT_TRUE(g);
        const double higherEnd = std::min(g->start.y(), g->end.y());
        const double lift = higherEnd - g->control.y();
        EXPECT_GE(lift, 30 - 1e-9);
        EXPECT_LE(lift, 140 + 1e-9);
        double top = higherEnd;
        for (int i = 0; i <= 100; ++i) top = std::min(top, g->pointAt(i / 100.0).y());
        EXPECT_LT(top, higherEnd);
        // Shortened by 12 % of the length, at most 14 points, at each end.
        const double inset = std::hypot(g->start.x() - from.x(), g->start.y() - from.y());
        EXPECT_NEAR(inset, std::min(0.12 * g->length, 14.0), 1e-9);
    }
}

TEST(TactileDiplomacyRenderer, ARouteIsSkippedOnlyWhenBothEndsLieFarOutside) {
    const QRectF bounds(0, 0, 800, 600);
    EXPECT_TRUE(R::isSupplyLineVisible(QPointF(400, 300), QPointF(5000, 5000), bounds));
    EXPECT_TRUE(R::isSupplyLineVisible(QPointF(-150, 300), QPointF(-5000, 300), bounds));
    EXPECT_FALSE(R::isSupplyLineVisible(QPointF(-161, 300), QPointF(-5000, 300), bounds));
}

TEST(TactileDiplomacyRenderer, RunningAndPausedRoutesLookApart) {
    const auto g = R::supplyLineGeometry(QPointF(60, 200), QPointF(340, 200));
    ASSERT_TRUE(g);
    QImage running(800, 520, QImage::Format_ARGB32_Premultiplied), paused(running.size(), running.format());
    for (QImage* image : {&running, &paused}) {
        image->setDevicePixelRatio(2);
        image->fill(Qt::transparent);
    }
    for (auto [image, isPaused] : {std::pair{&running, false}, std::pair{&paused, true}}) {
        QPainter p(image);
        R::drawSupplyLine(p, *g, isPaused);
    }
    auto at = [](QPointF p) { return p; };
    const QPointF m = g->badgeCenter;
    // The running badge carries a teal dot at its centre, the paused one a pause bar left of it.
    const auto dot = sample(running, at(m));
    EXPECT_NEAR(dot[0], 0.28, 0.08);
    EXPECT_NEAR(dot[1], 0.95, 0.08);
    const auto bar = sample(paused, at(m + QPointF(-2.75, 0)));
    EXPECT_NEAR(bar[0], 1.0, 0.08);
    EXPECT_NEAR(bar[1], 0.68, 0.08);
    // Half-way between two ties, just inside the bed's edge: the bed's colour over the dark base.
    const double t = 1.5 / g->tieCount;
    const QPointF bed = g->pointAt(t) + 3.2 * g->normalAt(t);
    const auto runningBed = sample(running, at(bed)), pausedBed = sample(paused, at(bed));
    EXPECT_GT(runningBed[2], runningBed[0]);  // blue-grey
    EXPECT_GT(pausedBed[0], pausedBed[2]);    // brown
}

// The route's nodes and badge lay their shadows within the shape's box grown by twice the blur and 2 points,
// every frame; that must be the shadow the whole canvas would get, pixel for pixel.
TEST(TactileDiplomacyRenderer, ShadowsWithinTheirAreaAreTheWholeCanvasShadows) {
    const QRectF box(101.3, 57.8, 34, 17);
    for (const int ratio : {1, 2})
        for (const auto& [blur, offset] : {std::pair{5.0, QPointF(0, 2)}, std::pair{5.0, QPointF(0, 1.5)},
                                           std::pair{3.0, QPointF(0.5, 1)}}) {
            auto shape = [&](QPainter& s) {
                s.setPen(QPen(Qt::black, 1.2));
                s.setBrush(Qt::black);
                s.drawRoundedRect(box, 8.5, 8.5);
            };
            QImage whole(320 * ratio, 200 * ratio, QImage::Format_ARGB32_Premultiplied), within(whole);
            for (QImage* image : {&whole, &within}) {
                image->setDevicePixelRatio(ratio);
                image->fill(Qt::transparent);
            }
            {
                QPainter p(&whole);
                p.setRenderHint(QPainter::Antialiasing);
                drawSoftShadow(p, offset, blur, QColor(0, 0, 0, 166), shape);
            }
            {
                QPainter p(&within);
                p.setRenderHint(QPainter::Antialiasing);
                const double margin = 2 * blur + 2;
                const QRectF area = box.adjusted(-0.6, -0.6, 0.6, 0.6).translated(offset).adjusted(-margin, -margin,
                                                                                                   margin, margin);
                drawSoftShadowWithin(p, area, offset, blur, QColor(0, 0, 0, 166), shape);
            }
            EXPECT_TRUE(whole == within) << "ratio " << ratio << ", blur " << blur;
        }
}

TEST(TactileDiplomacyRenderer, EndsComeFromProjectedTopsOrTheGround) {
    const MapCamera camera{{47.37, 8.54}, 950, 0, 0};
    const MapProjection projection(camera, QSizeF(800, 600));
    const LocationCoordinate2D anchor = camera.centerCoordinate;
    TradeRoute route;
    route.sourceCoordinate = {0, 0};
    route.destinationCoordinate = {4, 0};
    route.status = TradeRouteStatus::active;
    // The source is a projected tile raised by 20 points; the destination was not projected this frame.
    const QPointF sourceTop = projection.pointFor(route.sourceCoordinate.centerCoordinate(anchor, 0, 0)) - QPointF(0, 20);
    const ProjectedTops tops{{route.sourceCoordinate, sourceTop + QPointF(0, 20), 20}};
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    QPainter p(&frame);
    R::drawTradeRouteSupplyLines(p, QRectF(0, 0, 800, 600), projection, tops.byHex, {route}, anchor);
    p.end();
    // The source's terminal node sits on the raised top.
    const QColor node = QColor::fromRgba(frame.pixel(sourceTop.toPoint()));
    EXPECT_GT(node.alphaF(), 0.9);
    EXPECT_GT(node.redF(), 0.8);  // the running node's bright dot
    const QPointF destination = projection.pointFor(route.destinationCoordinate.centerCoordinate(anchor, 0, 0));
    EXPECT_GT(qAlpha(frame.pixel(destination.toPoint())), 200);
}

// A zoom gives each frame a new vector between the ends, so a new sprite; with one end far off screen each
// would be as large as the arch. What is kept stays within a fixed budget, and a route too long to keep as a
// sprite is still drawn where it shows.
TEST(TactileDiplomacyRenderer, KeptSpritesStayWithinTheirBudgetWhileAZoomStretchesLongRoutes) {
    const MapCamera camera{{47.37, 8.54}, 950, 0, 0};
    const MapProjection projection(camera, QSizeF(800, 600));
    TradeRoute route;
    route.sourceCoordinate = {0, 0};
    route.destinationCoordinate = {1, 0};
    route.status = TradeRouteStatus::active;
    QImage frame(800, 600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    const QPointF source(200, 150);  // the middle of a 400 x 300 point frame
    for (int step = 0; step < 300; ++step) {
        // The destination's top recedes from 30 to 9,000 points away, down and to the right.
        const double reach = 30 + 30.0 * step;
        const ProjectedTops tops{{route.sourceCoordinate, source, 0},
                                 {route.destinationCoordinate, source + QPointF(reach, reach / 3), 0}};
        frame.fill(Qt::transparent);
        QPainter p(&frame);
        R::drawTradeRouteSupplyLines(p, QRectF(0, 0, 400, 300), projection, tops.byHex, {route},
                                     camera.centerCoordinate);
        p.end();
        ASSERT_LE(R::supplyLineSpriteBytes(), std::size_t(32) << 20) << "step " << step;
        // The source's terminal node is drawn, whether from a sprite or straight.
        ASSERT_GT(qAlpha(frame.pixel((source * 2).toPoint())), 200) << "step " << step;
    }
}
// A route too long for a sprite of its own is blitted from a picture of its part within the frame, kept while
// its ends stay put: frame after frame, whole or in a few clipped rows, it shows as the strokes drawn straight
// would, within rounding.
TEST(TactileDiplomacyRenderer, ALongRoutesKeptVisiblePartLooksAsDrawnStraight) {
    const MapCamera camera{{47.37, 8.54}, 950, 0, 0};
    const MapProjection projection(camera, QSizeF(400, 300));
    TradeRoute route;
    route.sourceCoordinate = {0, 0};
    route.destinationCoordinate = {1, 0};
    route.status = TradeRouteStatus::active;
    const QPointF source(200.3, 150.6), destination(5200.7, 1830.2);
    const ProjectedTops tops{{route.sourceCoordinate, source, 0}, {route.destinationCoordinate, destination, 0}};
    const QColor ground(236, 232, 223);
    for (const int ratio : {1, 2}) {
        QImage straight(400 * ratio, 300 * ratio, QImage::Format_ARGB32_Premultiplied);
        straight.setDevicePixelRatio(ratio);
        straight.fill(ground);
        {
            QPainter p(&straight);
            p.setRenderHint(QPainter::Antialiasing);
            R::drawSupplyLine(p, *R::supplyLineGeometry(source, destination), false);
        }
        QImage blitted = straight;
        for (const std::optional<QRect> rows : {std::optional<QRect>(), std::optional<QRect>(QRect(0, 140, 400, 20))}) {
            for (int frame = 0; frame < 2; ++frame) {
                blitted.fill(ground);
                QPainter p(&blitted);
                p.setRenderHint(QPainter::Antialiasing);
                if (rows) p.setClipRect(*rows);
                R::drawTradeRouteSupplyLines(p, QRectF(0, 0, 400, 300), projection, tops.byHex, {route},
                                             camera.centerCoordinate);
            }
            int worst = 0, inked = 0;
            for (int y = 0; y < straight.height(); ++y)
                for (int x = 0; x < straight.width(); ++x) {
                    const QRgb a = straight.pixel(x, y), b = blitted.pixel(x, y);
                    if (rows && !QRect(rows->topLeft() * ratio, rows->size() * ratio).contains(x, y)) {
                        ASSERT_EQ(b, ground.rgba());
                        continue;
                    }
                    if (a != ground.rgba()) ++inked;
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            EXPECT_GT(inked, 100) << ratio;
            EXPECT_LE(worst, 2) << ratio << (rows ? " in rows" : " whole");
        }
    }
}
} // namespace TESSAVO_FILE_LOCAL
