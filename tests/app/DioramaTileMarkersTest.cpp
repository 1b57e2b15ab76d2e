/*
 * Checks the marks drawn over a tile: the public landmark, the siege cordon, the ranged target
 * reticle and the ready ticks. All but the last test draw into a recording canvas and compare
 * widths, colours and points with numbers worked out from the radius and phase. The last one
 * paints the marks side by side and probes pixels to see that they really show. Each test builds
 * its own rings and canvases, so none depends on another.
 */
#include <gtest/gtest.h>

#include "DioramaDrawingTestSupport.h"

using namespace tessavo;
using namespace tessavo::diorama_test;
namespace D = TactileDiorama3DRenderer;

namespace TESSAVO_FILE_LOCAL {

// Expected outline of a source tile. Its alpha is fixed, unlike that of the targets, which pulses.
const QColor sourceBlue = dioramaRGB(0.22, 0.74, 0.97, 0.85);

// Checks the smallest radius, the limits on size, and that the category has no effect on the
// shapes.
TEST(DioramaTileMarkers, TheLandmarkIsGatedAtTwentyAndClampedAndTheSameForEveryCategory) {
    const LandmarkInfo park{"Park", LandmarkCategory::publicPark, "", 2};
    const LandmarkInfo plaza{"Plaza", LandmarkCategory::historicPlaza, "", 2};
    const QPointF center(100, 100);
    RecordingDioramaCanvas tooSmall;
    D::drawPublicLandmark(tooSmall, park, center, 19.9);
    EXPECT_TRUE(tooSmall.ops().empty());

    const QColor plinthColor = dioramaRGB(0.86, 0.74, 0.42, 0.95);
    // Each row holds a radius with the width w and height e it should lead to. Radius 20 gives the
    // smallest size, and 112 and 300 give the same one, so growth has stopped by then.
    for (const auto& [radius, w, e] : {std::tuple{20.0, 12.0, 10.0}, std::tuple{112.0, 24.0, 20.0},
                                       std::tuple{300.0, 24.0, 20.0}}) {
        RecordingDioramaCanvas canvas;
        D::drawPublicLandmark(canvas, park, center, radius);
        const auto plinth = canvas.drawingsIn(plinthColor);
        ASSERT_EQ(plinth.size(), 1u) << radius;
        // The plinth is wider than w by a fifth: 14.4 at radius 20 and 28.8 at the upper limit.
        EXPECT_NEAR(plinth[0].rect.width(), 1.2 * w, 1e-9) << radius;
        EXPECT_NEAR(plinth[0].rect.height(), 0.35 * e, 1e-9) << radius;
        EXPECT_NEAR(plinth[0].rect.top(), 100 - 0.15 * radius, 1e-9);
        EXPECT_EQ(canvas.drawingsIn(dioramaRGB(0.96, 0.9, 0.7, 0.98)).size(), 4u) << "four columns";
        const auto dome = opsOfKind(canvas, Kind::fillQuadCurve);
        ASSERT_EQ(dome.size(), 1u);
        // At radius 20 the control point is at 100 - 3 - 12.5 = 84.5.
        EXPECT_NEAR(dome[0].points[1].y(), 100 - 0.15 * radius - 1.25 * e, 1e-9) << "control point above the eaves";

        RecordingDioramaCanvas other;
        D::drawPublicLandmark(other, plaza, center, radius);
        // Equal lengths come first because the loop indexes both lists.
        ASSERT_EQ(other.ops().size(), canvas.ops().size());
        for (std::size_t i = 0; i < other.ops().size(); ++i) {
            EXPECT_EQ(other.ops()[i].points, canvas.ops()[i].points);
            EXPECT_EQ(other.ops()[i].rect, canvas.ops()[i].rect);
        }
    }
}

// Expects two strokes on the same ring, a solid glow and then the dashes on top of it.
TEST(DioramaTileMarkers, TheCordonGlowsAndMarchesItsDashes) {
    const auto ring = hexRing(QPointF(100, 100), 30);
    // The ring stays at 30 in both rows, so the stroke widths are seen to follow the radius
    // argument and not the polygon.
    for (const auto& [radius, glowWidth, dashWidth] : {std::tuple{30.0, 4.0, 2.0}, std::tuple{60.0, 6.0, 3.0}}) {
        RecordingDioramaCanvas canvas;
        D::drawSiegeCordon(canvas, ring, radius, 1.0);
        const auto strokes = opsOfKind(canvas, Kind::strokePolyline);
        ASSERT_EQ(strokes.size(), 2u);
        EXPECT_TRUE(strokes[0].closed);
        EXPECT_DOUBLE_EQ(strokes[0].stroke.width, glowWidth);
        EXPECT_FALSE(strokes[0].stroke.isDashed());
        EXPECT_EQ(strokes[0].stroke.join, DioramaLineJoin::round);
        EXPECT_DOUBLE_EQ(strokes[1].stroke.width, dashWidth);
        EXPECT_EQ(strokes[1].stroke.dashOn, 5);
        EXPECT_EQ(strokes[1].stroke.dashOff, 4);
        // At phase 1 the offset is -5. As it changes with the phase, the pattern of 5 on and 4
        // off, which repeats every 9, travels along the ring.
        EXPECT_DOUBLE_EQ(strokes[1].stroke.dashPhase, -5.0);
        EXPECT_EQ(strokes[1].stroke.join, DioramaLineJoin::round);
        // p is about 0.987 here, close to its peak, which gives alphas of about 0.437 for the glow
        // and 0.966 for the dashes.
        const double p = 0.5 + 0.5 * std::sin(1.8);
        EXPECT_NEAR(strokes[0].color.alphaF(), 0.22 + 0.22 * p, 1e-3);
        EXPECT_NEAR(strokes[1].color.alphaF(), 0.65 + 0.32 * p, 1e-3);
    }
    RecordingDioramaCanvas empty;
    // A cordon without corners has nothing to stroke.
    D::drawSiegeCordon(empty, {}, 30, 0);
    EXPECT_TRUE(empty.ops().empty());
}

// Goes through the roles and attack kinds, then the pulse, the crosshair's size and the inputs
// that must draw nothing.
TEST(DioramaTileMarkers, TheReticleColoursSourcesAndTargetsByKind) {
    const QPointF c(200, 200);
    const auto outer = hexRing(c, 40), inner = hexRing(c, 33);
    // ambientPhase with sin(3.8·φ) = 1, so q = 1: the pulsing alphas at their top.
    const double phase = 3.14159265358979323846 / 2 / 3.8;
    // A tile's role and attack kind, with the outline colour expected for them and whether dashes
    // and crosshair belong to it.
    struct Case {
        bool isSource, isTarget;
        std::optional<RangedAttackKind> kind;
        QColor color;
        bool dashed, crosshair;
    };
    // In the second row the tile is source and target at once: the source's colour wins, yet the
    // dashes and crosshair of a target remain. Without a kind, a target looks like one for a
    // mortar.
    const Case cases[] = {
        {true, false, RangedAttackKind::mortar, sourceBlue, false, false},
        {true, true, RangedAttackKind::mortar, sourceBlue, true, true},
        {false, true, RangedAttackKind::directionalBeam, dioramaRGB(0.22, 0.74, 0.97, 0.97), true, true},
        {false, true, RangedAttackKind::directionalBeamExplode, dioramaRGB(0.98, 0.45, 0.09, 0.98), true, true},
        {false, true, RangedAttackKind::mortar, dioramaRGB(0.94, 0.27, 0.27, 0.98), true, true},
        {false, true, std::nullopt, dioramaRGB(0.94, 0.27, 0.27, 0.98), true, true},
    };
    for (const Case& k : cases) {
        RecordingDioramaCanvas canvas;
        D::drawRangedTargetReticle(canvas, outer, inner, c, 40, k.isSource, k.isTarget, k.kind, phase);
        const auto outline = opsOfKind(canvas, Kind::strokePolyline);
        ASSERT_EQ(outline.size(), 1u);
        EXPECT_EQ(outline[0].points, inner);
        EXPECT_TRUE(sameColor(outline[0].color, k.color)) << outline[0].color.name(QColor::HexArgb).toStdString();
        EXPECT_EQ(outline[0].stroke.isDashed(), k.dashed);
        EXPECT_DOUBLE_EQ(outline[0].stroke.width, 1.8);
        EXPECT_EQ(opsOfKind(canvas, Kind::strokeEllipse).size(), k.crosshair ? 1u : 0u);
        EXPECT_EQ(opsOfKind(canvas, Kind::strokeSegments).size(), k.crosshair ? 1u : 0u);
    }
    // The plain beam's alpha runs from about 0.68 to 0.97; the source stays at 0.85.
    RecordingDioramaCanvas low;
    // The negated phase makes the sine -1, where the pulse is at its lowest value of 0.1, so the
    // alpha is 0.65 + 0.032 = 0.682.
    D::drawRangedTargetReticle(low, outer, inner, c, 40, false, true, RangedAttackKind::directionalBeam, -phase);
    EXPECT_NEAR(opsOfKind(low, Kind::strokePolyline)[0].color.alphaF(), 0.65 + 0.32 * 0.1, 1e-3);

    // Crosshair from radius 16: circle of t = clamp(0.22 r, 5.5, 14), ticks from 0.55 t to 1.35 t.
    RecordingDioramaCanvas small, mid;
    // Just below the limit the crosshair goes, but the outline must stay.
    D::drawRangedTargetReticle(small, outer, inner, c, 15, false, true, RangedAttackKind::mortar, 0);
    EXPECT_TRUE(opsOfKind(small, Kind::strokeEllipse).empty());
    EXPECT_EQ(opsOfKind(small, Kind::strokePolyline).size(), 1u);
    D::drawRangedTargetReticle(mid, outer, inner, c, 16, false, true, RangedAttackKind::mortar, 0);
    // 0.22 * 16 is 3.52 and is raised to 5.5, so the circle is 11 wide.
    EXPECT_DOUBLE_EQ(opsOfKind(mid, Kind::strokeEllipse)[0].rect.width(), 11);
    const auto ticks = opsOfKind(mid, Kind::strokeSegments)[0].points;
    // Four ticks with two ends each.
    ASSERT_EQ(ticks.size(), 8u);
    // The first tick runs from 192.575 to 196.975 and so crosses the circle's edge at 194.5.
    EXPECT_DOUBLE_EQ(ticks[0].x(), 200 - 1.35 * 5.5);
    EXPECT_DOUBLE_EQ(ticks[1].x(), 200 - 0.55 * 5.5);

    RecordingDioramaCanvas neither, fiveCorners;
    D::drawRangedTargetReticle(neither, outer, inner, c, 40, false, false, std::nullopt, 0);
    auto five = outer;
    five.pop_back();
    // Both flags are set, so the missing corner is the sole reason for drawing nothing.
    D::drawRangedTargetReticle(fiveCorners, five, inner, c, 40, true, true, std::nullopt, 0);
    EXPECT_TRUE(neither.ops().empty());
    EXPECT_TRUE(fiveCorners.ops().empty());
}

// Three ticks are expected, on corners 0 to 2, and none when the radius is too small.
TEST(DioramaTileMarkers, ReadyTicksCrossTheBevelOnTheFirstThreeCorners) {
    const auto outer = hexRing(QPointF(100, 100), 40), inner = hexRing(QPointF(100, 100), 30);
    RecordingDioramaCanvas canvas, tooSmall;
    D::drawRangedReadyTicks(canvas, outer, inner, 50, true);
    const auto ticks = opsOfKind(canvas, Kind::strokePolyline);
    ASSERT_EQ(ticks.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const QPointF across = outer[i] - inner[i];
        // With rings of 40 and 30 the bevel is 10 deep at a corner, so a tick runs from 33.5 to
        // 38.2 from the centre and touches neither rim.
        EXPECT_EQ(ticks[i].points[0], inner[i] + 0.35 * across);
        EXPECT_EQ(ticks[i].points[1], inner[i] + 0.82 * across);
        EXPECT_TRUE(sameColor(ticks[i].color, dioramaRGB(0.94, 0.27, 0.27, 0.88)));
        EXPECT_DOUBLE_EQ(ticks[i].stroke.width, 1.8);
        EXPECT_EQ(ticks[i].stroke.cap, DioramaLineCap::round);
    }
    // The rings are the same as before, so it is the radius argument of 21.9 that suppresses the
    // ticks.
    D::drawRangedReadyTicks(tooSmall, outer, inner, 21.9, false);
    EXPECT_TRUE(tooSmall.ops().empty());
}

// Paints landmark, cordon and reticle with ready ticks on three hexes, each on the same dark fill
// so that the probes have a known background.
TEST(DioramaTileMarkers, MarkersShowOnTheImage) {
    const QImage image = drawn(QSize(420, 140), [](DioramaCanvas& canvas) {
        const LandmarkInfo landmark{"Fountain square", LandmarkCategory::civicMonument, "", 2};
        const auto first = hexRing(QPointF(70, 80), 50);
        canvas.fillPolygon(first, dioramaRGB(0.2, 0.3, 0.28, 1));
        D::drawPublicLandmark(canvas, landmark, QPointF(70, 80), 50);
        const auto second = hexRing(QPointF(210, 80), 50);
        canvas.fillPolygon(second, dioramaRGB(0.2, 0.3, 0.28, 1));
        D::drawSiegeCordon(canvas, second, 50, 0.6);
        const auto third = hexRing(QPointF(350, 80), 50), thirdInner = hexRing(QPointF(350, 80), 41);
        canvas.fillPolygon(third, dioramaRGB(0.2, 0.3, 0.28, 1));
        D::drawRangedTargetReticle(canvas, third, thirdInner, QPointF(350, 80), 50, false, true,
                                   RangedAttackKind::directionalBeamExplode, 0.2);
        D::drawRangedReadyTicks(canvas, third, thirdInner, 50, false);
    }, QColor(20, 28, 36));
    keepForViewing(image, QStringLiteral("tile-markers"));
    // The probe is at y = 80 - 7.5 - 6.5 - 2 = 64, inside the dome. The bare fill has red 51 and
    // could not pass.
    const QColor dome = pixelAt(image, QPointF(70, 80 - 0.15 * 50 - 0.65 * 10 - 2));
    EXPECT_GT(dome.red(), 220);
    EXPECT_GT(dome.green(), 170);
    // The middle of the hex's right side, 50 * cos(30°) or about 43.3 from the centre, where the
    // cordon's stroke runs.
    const QColor cordon = pixelAt(image, QPointF(210 + 50 * std::cos(3.14159265358979323846 / 6), 80));
    // The fill beneath has red 51, so a value above 120 has to come from the cordon.
    EXPECT_GT(cordon.red(), 120);
    EXPECT_LT(cordon.green(), 90);
}
} // namespace TESSAVO_FILE_LOCAL
