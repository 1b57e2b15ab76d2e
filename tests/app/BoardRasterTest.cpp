/*
 * Holds the shapes BoardRaster writes straight into an image's pixels against Qt's own antialiased
 * rasteriser or against areas worked out by hand. Most tests draw a shape through one helper, draw
 * its reference through another, and compare the two images by their largest channel difference or
 * by the sum of their alpha. The row-blending functions underneath are checked on plain pixel
 * buffers, where the match must be exact. The last test covers painters that cannot be drawn to
 * directly, whose shapes must go through the painter instead.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "Views/Map/BoardRaster.h"
#include "Views/Map/BoardRasterPixels.h"

using namespace tessavo;

namespace TESSAVO_FILE_LOCAL {

// A new QImage has uninitialised pixels, so the fill is what lets alpha stand for the ink a test
// has drawn.
QImage blank(int width = 120, int height = 100) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The check on isDirect gives the comparisons their meaning: a raster that fell back to the
// painter would only compare Qt with itself.
QImage withRaster(const std::function<void(BoardRaster&)>& draw, int width = 120, int height = 100) {
    QImage image = blank(width, height);
    QPainter painter(&image);
    BoardRaster raster(painter);
    EXPECT_TRUE(raster.isDirect());
    draw(raster);
    return image;
}

// Antialiasing is off by default in QPainter. Without it the edge pixels would be all or nothing
// and could not match fractional coverage.
QImage withPainter(const std::function<void(QPainter&)>& draw, int width = 120, int height = 100) {
    QImage image = blank(width, height);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    return image;
}

// An opaque pixel counts as 1 and a half-covered one as about 0.5, so for an opaque colour the sum
// is the drawn area in square pixels. A translucent colour scales it by its alpha / 255.
double alphaSum(const QImage& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

// Keeps the worst channel of the worst pixel, so a single bad pixel is not averaged away. The
// loops follow the size of a, so b must be at least as large.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// Corners come 60 degrees apart, starting at -30, which is to the upper right because y grows
// downwards. The squash acts on y after the turn, so a turned hexagon is still flattened along the
// screen's vertical. With radius 40 and squash 0.7 the first corner lies 34.6 right of the centre
// and 14 above it.
std::vector<QPointF> hexagon(const QPointF& centre, double radius, double squash = 1, double turn = 0) {
    std::vector<QPointF> corners;
    for (int k = 0; k < 6; ++k) {
        const double angle = (60 * k - 30 + turn) * M_PI / 180;
        corners.push_back(centre + QPointF(radius * std::cos(angle), radius * std::sin(angle) * squash));
    }
    return corners;
}

TEST(BoardRaster, EachPixelOfAFillTakesTheAreaItCovers) {
    // A rectangle with fractional sides: every pixel's alpha is its covered share.
    const QPointF corners[4] = {{10.25, 20.5}, {30.75, 20.5}, {30.75, 40.25}, {10.25, 40.25}};
    const QImage image = withRaster([&](BoardRaster& r) { r.fillPolygon(corners, 4, Qt::black); });
    // Length of the overlap between the side a0..a1 and pixel p, which spans p..p + 1. Column 10
    // keeps 0.75 of its width and row 20 half its height, so the corner pixel expects 255 * 0.375,
    // about 96.
    auto covered = [](double a0, double a1, int p) { return std::max(0.0, std::min(a1, p + 1.0) - std::max(a0, double(p))); };
    for (int y = 18; y < 43; ++y)
        for (int x = 8; x < 33; ++x)
            ASSERT_NEAR(qAlpha(image.pixel(x, y)), 255 * covered(10.25, 30.75, x) * covered(20.5, 40.25, y), 1.0)
                << x << "," << y;
    // Slanted edges too: the ink adds up to the area, and matches Qt's own rasteriser.
    const auto hex = hexagon({60.3, 50.7}, 33.4, 0.6, 7);
    const QImage ours = withRaster([&](BoardRaster& r) { r.fillPolygon(hex.data(), 6, QColor(200, 40, 90, 180)); });
    const QImage qt = withPainter([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 40, 90, 180));
        p.drawPolygon(hex.data(), 6, Qt::WindingFill);
    });
    double area = 0;
    // The shoelace sum gives twice the area, with a sign that depends on the direction of the
    // corners. That is why the check below halves its absolute value.
    for (int i = 0; i < 6; ++i) area += hex[i].x() * hex[(i + 1) % 6].y() - hex[(i + 1) % 6].x() * hex[i].y();
    EXPECT_NEAR(alphaSum(ours), std::abs(area) / 2 * 180 / 255, std::abs(area) / 2 * 0.005);
    EXPECT_LE(largestDifference(ours, qt), 3);
}

TEST(BoardRaster, ARingLeavesItsHoleAndACapLaysBothFillsInOnePass) {
    const auto outer = hexagon({60, 50}, 40, 0.7), inner = hexagon({60, 50}, 29.7, 0.7);
    // Both contours go into one path whose default rule is odd-even, so the inner one cuts a hole
    // whichever way it runs.
    auto ring = [&](QPainter& p, const QColor& color) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(outer.begin(), outer.end())));
        path.addPolygon(QPolygonF(QList<QPointF>(inner.begin(), inner.end())));
        p.fillPath(path, color);  // odd-even
    };
    const QColor bevel(30, 140, 250, 92), fill(30, 140, 250, 26);
    const QImage ours = withRaster([&](BoardRaster& r) { r.fillRing(outer.data(), 6, inner.data(), 6, bevel); });
    const QImage qt = withPainter([&](QPainter& p) { ring(p, bevel); });
    EXPECT_EQ(qAlpha(ours.pixel(60, 50)), 0);
    EXPECT_LE(largestDifference(ours, qt), 3);

    // Reversing the inner contour changes nothing.
    const std::vector<QPointF> reversed(inner.rbegin(), inner.rend());
    // Under a non-zero rule the direction of the inner contour would decide whether the hole stays
    // open. The ring must not depend on it.
    EXPECT_LE(largestDifference(ours, withRaster([&](BoardRaster& r) { r.fillRing(outer.data(), 6, reversed.data(), 6, bevel); })), 1);

    const QImage cap = withRaster([&](BoardRaster& r) { r.fillCap(outer.data(), 6, inner.data(), 6, fill, bevel); });
    // The reference blends the bevel over the fill, so pixels on the shared inner edge receive
    // both colours in turn. The single pass must come within two levels of that.
    const QImage twoPasses = withRaster([&](BoardRaster& r) {
        r.fillPolygon(inner.data(), 6, fill);
        r.fillRing(outer.data(), 6, inner.data(), 6, bevel);
    });
    EXPECT_LE(largestDifference(cap, twoPasses), 2);
}

TEST(BoardRaster, ShapesCutByTheImageEdgesFillWhatIsInside) {
    // Off every side, and a polygon wider than the whole image.
    const std::vector<std::vector<QPointF>> shapes{
        {{-30.5, 10}, {40.2, 14}, {35, 60.5}, {-12, 55}},
        {{90, 20.5}, {160.3, 30}, {150, 80}, {100, 75.2}},
        {{20, -40}, {80.5, -10}, {70, 30.3}, {30, 25}},
        {{20, 70}, {80.5, 90}, {70, 140.3}, {30, 125}},
        {{-50, 30.5}, {170, 35}, {175, 60.5}, {-45, 66}},
    };
    // On the 120 by 100 canvas the shapes cross the left, right, top and bottom side in turn, and
    // the last one crosses left and right at once. Coverage must be cut at the edge without
    // changing the pixels that remain.
    for (const auto& shape : shapes) {
        const QImage ours = withRaster([&](BoardRaster& r) { r.fillPolygon(shape.data(), 4, Qt::darkGreen); });
        const QImage qt = withPainter([&](QPainter& p) {
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::darkGreen);
            p.drawPolygon(shape.data(), 4, Qt::WindingFill);
        });
        EXPECT_LE(largestDifference(ours, qt), 3) << shape[0].x() << "," << shape[0].y();
    }
}

TEST(BoardRaster, ContoursFillNonZeroOrEvenOddUnderTheirOwnTransformAndOpacity) {
    // Contours of any length laid together, mapped and faded by what the caller hands over (the painter's own
    // transform and opacity are left alone), must cover what Qt's rasteriser covers with the same path.
    std::vector<QPointF> circle;
    // Sixty corners, one every 6 degrees, make a contour far longer than the hexagons used
    // elsewhere.
    for (int k = 0; k < 60; ++k) circle.push_back(QPointF(25 * std::cos(k * M_PI / 30), 25 * std::sin(k * M_PI / 30)));
    // The left and right hexagons are 17.3 wide on either side of their centres, so on the middle
    // row they overlap from x = -9.3 to 9.3. The non-zero rule fills that overlap and even-odd
    // leaves it empty, which tells the first two cases apart.
    const auto left = hexagon({-8, 0}, 20), right = hexagon({8, 0}, 20), hole = hexagon({0, 0}, 12, 1, 15);
    struct Case {
        const char* name;
        std::vector<std::vector<QPointF>> contours;
        bool evenOdd;
        QTransform transform;
        double opacity;
    };
    const std::vector<Case> cases{
        {"overlap, non-zero", {left, right}, false, QTransform::fromTranslate(60, 50), 1},
        {"overlap, even-odd", {left, right}, true, QTransform::fromTranslate(60, 50), 1},
        {"ring of many corners, turned and faded", {circle, hole}, true,
         QTransform().translate(55, 45).rotate(25).scale(1.6, 0.9), 0.6},
        {"past the image's edges", {circle, hole}, true, QTransform().translate(110, 90).scale(1.5, 1.5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<QPointF> points;
        std::vector<int> ends;
        QPainterPath path;
        path.setFillRule(c.evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        for (const auto& contour : c.contours) {
            points.insert(points.end(), contour.begin(), contour.end());
            // Each entry is the index just past a contour's last point in the shared array, so the
            // circle and its hole give 60 and 66.
            ends.push_back(int(points.size()));
            path.addPolygon(QPolygonF(QList<QPointF>(contour.begin(), contour.end())));
            path.closeSubpath();
        }
        const QColor color(40, 120, 220, 200);
        QImage ours = blank();
        {
            QPainter painter(&ours);
            // If the raster picked up this rotation or opacity, the result would differ from the
            // reference, which uses only the case's own values.
            painter.rotate(40);
            painter.setOpacity(0.3);
            // With the second argument set, the raster must stay direct although the painter is
            // rotated.
            BoardRaster raster(painter, true);
            ASSERT_TRUE(raster.isDirect());
            raster.fillContours(points.data(), ends.data(), int(ends.size()), color, c.opacity, c.evenOdd, c.transform);
        }
        const QImage qt = withPainter([&](QPainter& p) {
            p.setTransform(c.transform);
            p.setOpacity(c.opacity);
            p.fillPath(path, color);
        });
        EXPECT_LE(largestDifference(ours, qt), 3);
        // Two empty images would also agree, so this makes sure the case really draws something.
        EXPECT_GT(alphaSum(qt), 200);
    }
}

TEST(BoardRaster, WallsAndThinLinesLayTheirAreaAndOutlinesFollowTheEdges) {
    // A wall: the parallelogram over a slanted base edge, straight up.
    const QPointF b0(20.4, 60.2), b1(70.8, 75.9);
    const QImage wall = withRaster([&](BoardRaster& r) { r.fillWall(b0, b1, 23.5, Qt::black); });
    // A parallelogram with upright sides has the area of its horizontal width times its height,
    // whatever its slope: here 50.4 * 23.5 = 1184.4.
    EXPECT_NEAR(alphaSum(wall), (b1.x() - b0.x()) * 23.5, (b1.x() - b0.x()) * 23.5 * 0.01);
    const QPointF quad[4] = {b0, b1, b1 - QPointF(0, 23.5), b0 - QPointF(0, 23.5)};
    const QImage quadFill = withPainter([&](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(quad, 4);
    });
    EXPECT_LE(largestDifference(wall, quadFill), 40);  // edge pixels shared differently, same area
    // At this column the wall runs from about y = 44.5 down to 68.0, so row 55 is wholly inside
    // and must be opaque.
    EXPECT_EQ(qAlpha(wall.pixel(45, 55)), 255);

    // A thin line: about its length times its width of ink (plus the rounded ends).
    const QLineF lines[2] = {{10.2, 10.7, 100.9, 40.1}, {60.5, 90.3, 70.2, 20.8}};
    const QImage thin = withRaster([&](BoardRaster& r) { r.strokeLines(lines, 2, 0.8, Qt::black); });
    // A rounded end is a half disc of area pi / 8 * width², or about 0.39 * width². Two lines have
    // four such ends, and the last factor turns the total length into area.
    const double ink = (lines[0].length() + lines[1].length() + 4 * 0.39 * 0.8) * 0.8;
    EXPECT_NEAR(alphaSum(thin), ink, ink * 0.03);

    // A wide outline: a mitred band of its width along the edges (its area is the perimeter times the width),
    // the inside untouched.
    const auto hex = hexagon({60, 50}, 35, 0.8);
    const QImage outline = withRaster([&](BoardRaster& r) { r.strokeConvex(hex.data(), 6, 3.0, Qt::black); });
    double perimeter = 0;
    for (int i = 0; i < 6; ++i) perimeter += QLineF(hex[i], hex[(i + 1) % 6]).length();
    // With mitred corners the area gained outside the edges equals what the inner side loses, so
    // perimeter times width holds exactly and needs no corner term.
    EXPECT_NEAR(alphaSum(outline), perimeter * 3.0, perimeter * 3.0 * 0.01);
    EXPECT_EQ(qAlpha(outline.pixel(60, 50)), 0);
    // The top corner lies at y = 50 - 35 * 0.8 = 22, so this pixel shows whether the band closes
    // where two edges meet.
    EXPECT_EQ(qAlpha(outline.pixel(60, 22)), 255);
}

TEST(BoardRaster, EachPixelOfAWallTakesItsShareOfItsColumnsRun) {
    // A column holds the run between the wall's bottom and top edges at the column's centre; a pixel takes the
    // part of that run it holds, times the part of the column the wall spans. Walls falling and rising, shorter
    // than a pixel, narrower than a column, and cut by each side of the image.
    struct Case {
        QPointF b0, b1;
        double height;
    };
    const Case cases[] = {{{20.4, 60.2}, {70.8, 75.9}, 23.5},  {{10.3, 80.7}, {95.6, 52.1}, 17.25},
                          {{30.5, 40.5}, {80.5, 40.5}, 9.0},    {{12.2, 50.6}, {60.9, 58.3}, 0.6},
                          {{40.3, 30.2}, {40.8, 33.9}, 12.4},   {{-20.6, 15.3}, {50.2, 35.8}, 30.1},
                          {{70.1, 20.4}, {150.7, 5.2}, 14.6},   {{20.7, 112.4}, {90.3, 95.1}, 25.3},
                          {{25.2, -4.3}, {100.6, 8.9}, 21.7}};
    for (const Case& c : cases) {
        const QImage wall = withRaster([&](BoardRaster& r) { r.fillWall(c.b0, c.b1, c.height, Qt::black); });
        const double x0 = std::min(c.b0.x(), c.b1.x()), x1 = std::max(c.b0.x(), c.b1.x());
        // Ordering the ends by x lets t run from 0 at the left to 1 at the right for walls given
        // in either direction. The division by x1 - x0 needs walls of some horizontal width.
        const QPointF left = c.b0.x() < c.b1.x() ? c.b0 : c.b1, right = c.b0.x() < c.b1.x() ? c.b1 : c.b0;
        int worst = 0;
        for (int x = 0; x < wall.width(); ++x) {
            const double along = std::max(0.0, std::min(x + 1.0, x1) - std::max(double(x), x0));
            // The centre of an end column can lie outside the wall. The wall ending at x = 50.2
            // clamps column 50's centre, 50.5, back to 50.2, so t is 1 and the run is taken at the
            // wall's end.
            const double t = (std::clamp(x + 0.5, x0, x1) - x0) / (x1 - x0);
            const double bottom = left.y() + (right.y() - left.y()) * t, top = bottom - c.height;
            for (int y = 0; y < wall.height(); ++y) {
                const double across = std::max(0.0, std::min(y + 1.0, bottom) - std::max(double(y), top));
                // For the first wall, column 20 is spanned over 0.6 of its width and the bottom
                // edge there is at 60.23. Row 60 thus holds 0.23 of the run and expects 255 * 0.6
                // * 0.23, about 35.
                worst = std::max(worst, std::abs(qAlpha(wall.pixel(x, y)) - int(std::lround(255 * along * across))));
            }
        }
        EXPECT_LE(worst, 1) << c.b0.x() << "," << c.b0.y();
    }
    // Translucent over a background: each pixel blended once.
    QImage ground = blank();
    ground.fill(QColor(40, 90, 160, 200));
    // The copy shares its pixels with ground until it is painted on, then detaches, so the same
    // background can serve the reference too.
    QImage wall = ground;
    {
        QPainter painter(&wall);
        BoardRaster(painter).fillWall({20.4, 60.2}, {70.8, 75.9}, 23.5, QColor(200, 120, 40, 150));
    }
    QImage quad = ground;
    {
        QPainter painter(&quad);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // This rectangle lies wholly inside the wall, whose bottom edge is already at 63.2 where x
        // is 30. Each pixel is therefore fully covered and must equal one plain source-over; a
        // second blend would show as a darker or stronger tone.
        painter.fillRect(QRect(30, 55, 10, 8), QColor(200, 120, 40, 150));
    }
    for (int y = 55; y < 63; ++y)
        for (int x = 30; x < 40; ++x) ASSERT_LE(largestDifference(wall.copy(x, y, 1, 1), quad.copy(x, y, 1, 1)), 1);
}

TEST(BoardRaster, StackedLinesLayTheSameInkAsTheLinesOneByOne) {
    // A wall's grooves: shallow, steep (a side wall seen edge-on), overlapping copies (a step under a pixel) and
    // copies running off the top of the image.
    struct Case {
        QPointF p1, p2;
        int count;
        double step, width;
    };
    const Case cases[] = {{{10.3, 80.6}, {52.9, 92.2}, 6, 4.7, 0.8},
                          {{70.5, 70.2}, {70.5, 95.7}, 4, 3.1, 0.6},
                          {{20.2, 60.4}, {90.8, 50.1}, 5, 0.45, 0.95},
                          {{15.7, 20.3}, {100.1, 30.9}, 9, 4.0, 0.5}};
    for (const Case& c : cases) {
        const QColor color(120, 60, 20, 72);
        std::vector<QLineF> lines;
        // Copies start one step above the base line, not on it. In the first case the six lines
        // end 6 * 4.7 = 28.2 above the base.
        for (int k = 1; k <= c.count; ++k) lines.emplace_back(c.p1 - QPointF(0, k * c.step), c.p2 - QPointF(0, k * c.step));
        // Drawn one after another, translucent lines blend again wherever they overlap, as in the
        // third case with its step of 0.45 and width of 0.95. The stacked call must build up the
        // same tone there.
        const QImage oneByOne = withRaster([&](BoardRaster& r) { r.strokeLines(lines.data(), c.count, c.width, color); });
        const QImage stacked =
            withRaster([&](BoardRaster& r) { r.strokeStackedLines(c.p1, c.p2, c.count, c.step, c.width, color); });
        EXPECT_LE(largestDifference(oneByOne, stacked), 2) << c.p1.x() << "," << c.p1.y();
        // Only a lower bound: overlaps and copies beyond the top of the image lay less than the
        // full count * width * length, scaled by the colour's alpha of 72. It rules out a match
        // between two nearly empty images.
        EXPECT_GT(alphaSum(stacked), 0.5 * c.count * c.width * QLineF(c.p1, c.p2).length() * 72 / 255);
    }
}

TEST(BoardRaster, BlendedRowsMatchSourceOverPixelByPixel) {
    // Rows are blended four pixels at a time with a tail one by one: every width, start and alpha must give
    // what source-over gives per channel, rounded, on a frame of varied premultiplied pixels.
    const auto channelOver = [](QRgb d, QRgb s, unsigned fade) {
        // The source is faded first, and its faded alpha then decides how much of the destination
        // stays. Both terms are rounded on their own before they are added, and the assertions
        // allow no tolerance, so another order of rounding would fail. For a source of 100 at
        // alpha 128 over 200, unfaded, the result is 100 + round(200 * 127 / 255) = 200.
        const auto faded = [&](int c) { return int(std::lround(c * double(fade) / 255)); };
        const int a = faded(qAlpha(s));
        const auto mix = [&](int sc, int dc) { return faded(sc) + int(std::lround(dc * (255.0 - a) / 255)); };
        return qRgba(mix(qRed(s), qRed(d)), mix(qGreen(s), qGreen(d)), mix(qBlue(s), qBlue(d)), mix(qAlpha(s), qAlpha(d)));
    };
    // Sixty-four pixels hold the longest case: start 3 plus width 60 ends at 63, and the sprite is
    // read up to offset 2 plus 60.
    std::vector<QRgb> frame(64), sprite(64);
    for (std::size_t i = 0; i < frame.size(); ++i) {
        const int a = int((i * 37) % 256), b = int((i * 101 + 13) % 256);
        // Premultiplying keeps each channel at or below its alpha, which source-over needs for its
        // sums to stay within 255.
        frame[i] = qPremultiply(qRgba(int(i * 53 % 256), int(i * 29 % 256), int(i * 71 % 256), a));
        // Clear runs of four and more, as around a figure, between varied pixels.
        sprite[i] = i % 11 < 5 ? 0 : qPremultiply(qRgba(int(i * 17 % 256), int(i * 83 % 256), int(i * 7 % 256), b));
    }
    for (int alpha : {0, 1, 77, 128, 254, 255})
        for (int start = 0; start < 4; ++start)
            for (int width : {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33, 60}) {
                SCOPED_TRACE("alpha " + std::to_string(alpha) + ", start " + std::to_string(start) + ", width " +
                             std::to_string(width));
                const QRgb source = qPremultiply(qRgba(250, 120, 30, alpha));
                std::vector<QRgb> out = frame;
                board_raster::blendRun(out.data() + start, width, source);
                for (int i = 0; i < 64; ++i) {
                    const bool inside = i >= start && i < start + width;
                    // Pixels before and after the run must be untouched, so a group of four that
                    // writes past the requested width is caught.
                    ASSERT_EQ(out[i], inside ? channelOver(frame[i], source, 255) : frame[i]) << "pixel " << i;
                }
                for (unsigned fade : {255u, 200u, 1u}) {
                    // The run above has already changed the buffer, so each fade starts again from
                    // the original frame.
                    out = frame;
                    // The sprite offset of 0 to 2 is independent of the start, so source and
                    // destination are also tried at different alignments.
                    board_raster::blendSprite(out.data() + start, sprite.data() + alpha % 3, width, fade);
                    for (int i = 0; i < 64; ++i) {
                        const bool inside = i >= start && i < start + width;
                        // Undoes both shifts to find the sprite pixel that lands on frame pixel i.
                        const QRgb s = inside ? sprite[std::size_t(i - start + alpha % 3)] : 0;
                        ASSERT_EQ(out[i], inside ? channelOver(frame[i], s, fade) : frame[i])
                            << "pixel " << i << ", fade " << fade;
                    }
                }
            }
}

TEST(BoardRaster, APainterWithAClipOrAnotherImageFormatDrawsThroughThePainter) {
    const auto hex = hexagon({60, 50}, 30);
    QImage clipped = blank();
    {
        QPainter painter(&clipped);
        // The clip keeps columns 0 to 59 and so cuts the hexagon, which is centred on x = 60, in
        // half.
        painter.setClipRect(QRect(0, 0, 60, 100));
        BoardRaster raster(painter);
        EXPECT_FALSE(raster.isDirect());
        raster.fillPolygon(hex.data(), 6, Qt::red);
    }
    EXPECT_GT(qAlpha(clipped.pixel(50, 50)), 200);
    // This pixel is inside the hexagon but outside the clip, so it would be red if the raster
    // wrote to the image without heeding the painter.
    EXPECT_EQ(qAlpha(clipped.pixel(70, 50)), 0);

    // RGB32 keeps no alpha channel, so the raster must not treat its pixels as premultiplied ARGB
    // and has to leave the drawing to the painter.
    QImage rgb(120, 100, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    {
        QPainter painter(&rgb);
        BoardRaster raster(painter);
        EXPECT_FALSE(raster.isDirect());
        raster.fillPolygon(hex.data(), 6, Qt::red);
    }
    EXPECT_EQ(rgb.pixel(60, 50), qRgb(255, 0, 0));
}
} // namespace TESSAVO_FILE_LOCAL
