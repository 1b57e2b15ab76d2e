// Redraws of the rows the ambient animation holds, the bands and what a canvas keeps between frames: each must come
// out as the whole frame drawn at that moment.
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
// shadow, the badges and each tile's reach). After each change below, the kept canvas's whole frame and its row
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
        // Its boxes are drawn apart from the pulsing tiles' and over them where they meet.
        {"a caravan crosses the pulsing tiles",
         [&] {
             TradeRoute route;
             route.sourceCoordinate = HexCoordinate{-5, 1};
             route.destinationCoordinate = HexCoordinate{5, -1};
             route.offeredResources = ResourceBundle(2, 1, 0);
             route.status = TradeRouteStatus::active;
             host.world.setTradeRoutes({route});
         }},
    };
    for (const Case& c : cases) {
        c.change();
        check(c.what);
    }
}

}  // namespace TESSAVO_FILE_LOCAL
