#include <gtest/gtest.h>

#include <QPainterPath>

#include <cmath>
#include <functional>
#include <limits>

#include "DioramaDrawingTestSupport.h"

using namespace tessavo;
using namespace tessavo::diorama_test;

TEST(QPainterDioramaCanvas, TranslucentStrokesCoverJoinsOnceAndDashesLeaveGaps) {
    const auto ring = hexRing(QPointF(100, 100), 60);
    DioramaStroke stroke;
    stroke.color = QColor(255, 0, 0, 128);
    stroke.width = 10;
    stroke.rounded();
    const QImage solid = drawn(QSize(200, 200), [&](DioramaCanvas& c) { c.strokePolyline(ring, true, stroke); });
    // A corner (where two segments and a round join overlap) is no more opaque than the middle of an edge.
    const QPointF edgeMiddle = (ring[0] + ring[1]) / 2;
    EXPECT_NEAR(pixelAt(solid, ring[1]).alpha(), 128, 2);
    EXPECT_NEAR(pixelAt(solid, edgeMiddle).alpha(), 128, 2);
    EXPECT_EQ(pixelAt(solid, QPointF(100, 100)).alpha(), 0);
    // Outside each join the round cap reaches out by half the width.
    EXPECT_GT(pixelAt(solid, ring[1] + QPointF(0, 4)).alpha(), 100);

    DioramaStroke dashed = stroke;
    dashed.cap = DioramaLineCap::butt;
    dashed.dashed(8, 8, 0);
    const QImage dashes = drawn(QSize(200, 200), [&](DioramaCanvas& c) { c.strokeLine({20, 100}, {180, 100}, dashed); });
    int on = 0, off = 0;
    for (int x = 20; x < 180; ++x) (pixelAt(dashes, QPointF(x + 0.5, 100)).alpha() > 60 ? on : off)++;
    EXPECT_GT(on, 40);
    EXPECT_GT(off, 40);
    // A phase of half a period swaps dashes and gaps.
    dashed.dashPhase = 8;
    const QImage shifted = drawn(QSize(200, 200), [&](DioramaCanvas& c) { c.strokeLine({20, 100}, {180, 100}, dashed); });
    EXPECT_GT(pixelAt(dashes, QPointF(24, 100)).alpha(), 60);
    EXPECT_LT(pixelAt(shifted, QPointF(24, 100)).alpha(), 60);
}

TEST(QPainterDioramaCanvas, EllipseStrokesAreRingsAndShadowsGlowOutside) {
    DioramaStroke ring;
    ring.color = QColor(0, 0, 255);
    ring.width = 6;
    const QImage image = drawn(QSize(200, 200), [&](DioramaCanvas& c) {
        c.strokeEllipse(QRectF(20, 20, 80, 80), ring);
        DioramaCanvasSaver saver(c);
        c.setShadow({10, QColor(255, 255, 0)});
        c.fillCircle(QPointF(150, 150), 10, QColor(255, 0, 0));
    });
    keepForViewing(image, QStringLiteral("canvas-ring-and-glow"));
    EXPECT_EQ(pixelAt(image, QPointF(60, 60)).alpha(), 0) << "the ring is hollow";
    EXPECT_GT(pixelAt(image, QPointF(60, 20.5)).blue(), 200);
    EXPECT_EQ(pixelAt(image, QPointF(150, 150)).red(), 255);

    const QColor glow = pixelAt(image, QPointF(150, 150 + 13));
    EXPECT_GT(glow.alpha(), 10) << "the glow reaches past the disc";
    EXPECT_GT(glow.green(), 200);
}

// Every zoom step gives a glowing shape a new size, so the kept glows must be bounded by their bytes: eighty
// large distinct glows (tens of megabytes as sprites) keep a few megabytes, and each is still drawn.
TEST(QPainterDioramaCanvas, KeptGlowsStayWithinTheirBytes) {
    for (int i = 0; i < 80; ++i) {
        const double radius = 60 + i;
        const QImage image = drawn(QSize(400, 400), [&](DioramaCanvas& c) {
            c.setShadow({10, QColor(255, 255, 0)});
            c.fillCircle(QPointF(200, 200), radius, QColor(255, 0, 0));
        });
        ASSERT_GT(pixelAt(image, QPointF(200, 200 + radius + 3)).alpha(), 10) << "radius " << radius;
        ASSERT_LE(QPainterDioramaCanvas::keptSpriteBytes(), std::int64_t(14) << 20) << "radius " << radius;
    }
}

TEST(QPainterDioramaCanvas, TheDirectRasterMatchesQPainter) {
    // The same shapes through the direct raster (premultiplied target) and through QPainter (plain ARGB32, which
    // the raster leaves alone): translucent overlaps, even-odd rings, rotation and scale, shapes half outside.
    const auto scene = [](DioramaCanvas& c) {
        c.fillPolygon(hexRing(QPointF(60, 60), 50), QColor(40, 160, 90, 200));
        c.fillRing(hexRing(QPointF(60, 60), 40), hexRing(QPointF(60, 60), 25), QColor(250, 210, 60, 180));
        c.fillEllipse(QRectF(-20, 90, 70, 40), QColor(30, 90, 250, 150));
        DioramaStroke s;
        s.color = QColor(255, 60, 80, 170);
        s.width = 5;
        s.rounded();
        c.strokeQuadCurve(QPointF(20, 150), QPointF(100, 40), QPointF(180, 150), s);
        DioramaCanvasSaver saver(c);
        c.translate(150, 60);
        c.rotate(0.6);
        c.scale(1.5, 0.8);
        c.fillRect(QRectF(-20, -10, 40, 20), QColor(200, 80, 255, 220));
    };
    QImage direct(200, 170, QImage::Format_ARGB32_Premultiplied);
    direct.fill(QColor(20, 30, 40));
    QImage painted(200, 170, QImage::Format_ARGB32);
    painted.fill(QColor(20, 30, 40));
    for (QImage* image : {&direct, &painted}) {
        QPainter painter(image);
        QPainterDioramaCanvas canvas(painter);
        scene(canvas);
    }
    const QImage reference = painted.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int worst = 0;
    long total = 0;
    for (int y = 0; y < direct.height(); ++y)
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb a = direct.pixel(x, y), b = reference.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            worst = std::max(worst, d);
            total += d;
        }
    // Antialiased edges may differ by a few levels; nothing else may.
    EXPECT_LT(double(total) / (direct.width() * direct.height()), 1.0);
    EXPECT_LT(worst, 48);
}

TEST(QPainterDioramaCanvas, SquareCorneredStrokesMatchQtsOwnStroker) {
    // Rectangles and miter-joined polylines and curves are laid as one band or strip on the direct raster; the
    // same strokes through Qt's stroker (flat caps, miter joins) must cover the same pixels, translucent joins
    // once, opaque ones fully. Includes a rectangle too thin to have a hole and one under rotation and scale.
    struct Case {
        const char* name;
        std::function<void(DioramaCanvas&, const DioramaStroke&)> canvas;
        std::function<void(QPainter&)> qt;
        // Mean difference over the inked pixels: Qt flattens a curve more finely than the canvas.
        double meanLimit = 1.0;
    };
    const QPointF zig[5] = {{20, 120}, {60, 100}, {100, 95}, {140, 105}, {180, 130}};
    const std::vector<Case> cases = {
        {"rectangle", [](DioramaCanvas& c, const DioramaStroke& s) { c.strokeRect(QRectF(30, 40, 120, 70), s); },
         [](QPainter& p) { p.drawRect(QRectF(30, 40, 120, 70)); }},
        {"thin rectangle", [](DioramaCanvas& c, const DioramaStroke& s) { c.strokeRect(QRectF(60, 50, 4, 80), s); },
         [](QPainter& p) { p.drawRect(QRectF(60, 50, 4, 80)); }},
        {"turned rectangle",
         [](DioramaCanvas& c, const DioramaStroke& s) {
             DioramaCanvasSaver saver(c);
             c.translate(100, 80);
             c.rotate(0.5);
             c.scale(1.4, 0.9);
             c.strokeRect(QRectF(-40, -25, 80, 50), s);
         },
         [](QPainter& p) {
             p.translate(100, 80);
             p.rotate(0.5 * 180 / M_PI);
             p.scale(1.4, 0.9);
             p.drawRect(QRectF(-40, -25, 80, 50));
         }},
        {"polyline", [&](DioramaCanvas& c, const DioramaStroke& s) { c.strokePolyline(zig, false, s); },
         [&](QPainter& p) { p.drawPolyline(zig, 5); }},
        {"curve",
         [](DioramaCanvas& c, const DioramaStroke& s) { c.strokeQuadCurve({20, 150}, {100, 20}, {180, 150}, s); },
         [](QPainter& p) {
             QPainterPath path({20, 150});
             path.quadTo({100, 20}, {180, 150});
             p.drawPath(path);
         },
         3.5},
    };
    for (const QColor& color : {QColor(255, 60, 80, 150), QColor(40, 200, 120)})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (color.alpha() == 255 ? ", opaque" : ", translucent"));
            DioramaStroke stroke;
            stroke.color = color;
            stroke.width = 9;
            QImage direct(200, 170, QImage::Format_ARGB32_Premultiplied);
            direct.fill(QColor(20, 30, 40));
            {
                QPainter painter(&direct);
                QPainterDioramaCanvas canvas(painter);
                c.canvas(canvas, stroke);
            }
            QImage reference(direct.size(), QImage::Format_ARGB32_Premultiplied);
            reference.fill(QColor(20, 30, 40));
            {
                QPainter painter(&reference);
                painter.setRenderHint(QPainter::Antialiasing);
                QPen pen(color, 9, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                pen.setMiterLimit(5);
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                c.qt(painter);
            }
            int worst = 0;
            long total = 0, inked = 0;
            for (int y = 0; y < direct.height(); ++y)
                for (int x = 0; x < direct.width(); ++x) {
                    const QRgb a = direct.pixel(x, y), b = reference.pixel(x, y);
                    const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                            std::abs(qBlue(a) - qBlue(b))});
                    worst = std::max(worst, d);
                    total += d;
                    if (b != qRgb(20, 30, 40)) ++inked;
                }
            EXPECT_GT(inked, 500);
            EXPECT_LT(double(total) / double(inked), c.meanLimit);
            // Edges and miter tips may differ by part of a pixel's coverage; no pixel is left out.
            EXPECT_LT(worst, 100);
        }
}

TEST(QPainterDioramaCanvas, KeptPartsOfFiguresLookAsDrawnOnTheSpot) {
    // The still parts of the props come from kept pictures on the direct raster (placed to a quarter pixel) and
    // are drawn on the spot through QPainter: the two must agree.
    namespace D = TactileDiorama3DRenderer;
    const auto scene = [](DioramaCanvas& c) {
        for (int i = 0; i < 3; ++i) {
            const QPointF center(40 + 70 * i + 0.3 * i, 60 + 0.37 * i);
            const auto outer = hexRing(center, 34), inner = hexRing(center, 28);
            D::drawTradingPost(c, outer, inner, 34, i + 1, i % 2 == 0, 0.4, 0.9, 1);
            D::drawSpringFountain(c, outer, inner, 34, i + 1, true, 1.3, 1);
            D::drawArtilleryBattery(c, outer, inner, 34, i + 1, i % 2 == 1, 0.2, 1);
            D::drawBeamEmitter(c, outer, inner, 34, i + 1, i % 2 == 0, 0.7, 1);
            D::drawSiphonOutpost(c, outer, inner, 34, i + 1, i % 2 == 1, 0.7, 1);
        }
    };
    QImage kept(220 * 2, 110 * 2, QImage::Format_ARGB32_Premultiplied), onTheSpot(kept.size(), QImage::Format_ARGB32);
    for (QImage* image : {&kept, &onTheSpot}) {
        image->setDevicePixelRatio(2);
        image->fill(QColor(30, 40, 50));
        QPainter painter(image);
        QPainterDioramaCanvas canvas(painter);
        scene(canvas);
        scene(canvas);  // the second time from the kept pictures
    }
    const QImage reference = onTheSpot.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    long total = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            const QRgb a = kept.pixel(x, y), b = reference.pixel(x, y);
            total += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    EXPECT_LT(double(total) / (kept.width() * kept.height()), 1.5);
}

TEST(QPainterDioramaCanvas, NumbersThatAreNotFiniteOrFarOffDrawNothingAndDoNotCrash) {
    namespace D = TactileDiorama3DRenderer;
    const double nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    const auto ring = hexRing(QPointF(50, 50), 30), inner = hexRing(QPointF(50, 50), 24);
    const auto farRing = hexRing(QPointF(1e15, -1e15), 30);
    const QImage image = drawn(QSize(100, 100), [&](DioramaCanvas& c) {
        for (double bad : {nan, inf, -inf, 1e300}) {
            D::drawTradingPost(c, ring, inner, bad, 3, true, bad, bad, 1);
            D::drawSpringFountain(c, ring, inner, 40, 2, true, bad, bad);
            D::drawSiegeCordon(c, ring, bad, bad);
            D::drawRangedTargetReticle(c, ring, inner, QPointF(bad, 50), bad, true, true, std::nullopt, bad);
            D::drawMortarArc(c, QPointF(10, 10), QPointF(bad, 80), 0.5, std::nullopt, "#FF0000");
            D::drawMortarArc(c, QPointF(10, 10), QPointF(80, 80), bad, bad, "#FF0000");
            D::drawBeamTracer(c, QPointF(10, 10), QPointF(80, bad), 0.5, true, "#FF0000");
            D::drawBeamTracer(c, QPointF(10, 10), QPointF(80, 80), bad, true, "#FF0000");
            D::drawBlastShockwave(c, QPointF(50, 50), bad, 0.5, "#FF0000");
            D::drawTradeCaravanTrain(c, QPointF(0, 0), QPointF(bad, 80), {ResourceType::wood}, 0.5, false, false, 1);
            D::drawTradeCaravanTrain(c, QPointF(0, 0), QPointF(90, 80), {ResourceType::wood}, bad, false, false, bad);
            D::drawRaiderCamp(c, QPointF(50, 50), bad, 3, bad, 1);
            D::drawRaiderPatrol(c, QPointF(50, 50), 40, 3, bad, bad);
            D::drawLowPoly3DAvatar(c, QPointF(50, 50), bad, bad, bad, bad, true, bad, bad, "#FFFFFF");
        }
        D::drawArtilleryBattery(c, farRing, farRing, 40, 3, true, 0, 1);
        D::drawHomeBaseCitadel(c, farRing, farRing, farRing[0], false, 0, 1);
        DioramaStroke wide;
        wide.color = Qt::red;
        wide.width = inf;
        c.strokeLine(QPointF(0, 0), QPointF(90, 90), wide);
        wide.width = 1e12;
        c.strokeLine(QPointF(0, 0), QPointF(90, 90), wide);
    });
    EXPECT_FALSE(image.isNull());
}
