/*
 * Checks the structure figures, tile marks and biome props that the renderer lays on a hex top,
 * mostly by drawing into a recording canvas and comparing the logged operations, and in two tests
 * by painting real pixels. The tests build a Top from two concentric rings; those about figures
 * pass it through drawFigure, which maps a Figure to its renderer call. Parts are then found by
 * kind and colour, so a colour acts as the name of a part, and changing one in the renderer means
 * changing it here too. anchorOf repeats the renderer's placement for tests that must know where a
 * figure stands. The tests share no mutable state and need no order among themselves.
 */
#include <gtest/gtest.h>

#include <set>

#include "DioramaDrawingTestSupport.h"
#include "Views/Map/HexBoardDecorations.h"

using namespace tessavo;
using namespace tessavo::diorama_test;
namespace D = TactileDiorama3DRenderer;

namespace TESSAVO_FILE_LOCAL {

// The numeric value is what failure messages print through int(figure), so the order here is the
// key to reading them.
enum class Figure { citadel, tradingPost, fountain, siphon, emitter, battery };

// The hex top a figure stands on. The band between the two rings is the bevel, and the field order
// matters because the gate test fills this struct by position.
struct Top {
    std::vector<QPointF> outer, inner;
    QPointF center;
};

// The inner ring has 0.82 of the radius: at radius 50 its corners lie 41 from the centre, which
// leaves a bevel of 9 at each corner.
Top topAt(const QPointF& center, double radius) {
    return {hexRing(center, radius), hexRing(center, radius * 0.82), center};
}

// Gives the renderer calls one signature so that tests can loop over figures. The citadel takes a
// rival flag where the others take an owned flag, hence the negation, and it has no use for tier
// or radiusPx. The trading post wants two phases and gets the same one twice. The default phase is
// an arbitrary fixed moment that keeps recordings repeatable.
void drawFigure(DioramaCanvas& canvas, Figure figure, const Top& top, double radiusPx, std::int64_t tier,
                bool owned, double scale = 1, double phase = 0.7) {
    switch (figure) {
    case Figure::citadel:
        D::drawHomeBaseCitadel(canvas, top.outer, top.inner, top.center, !owned, phase, scale);
        break;
    case Figure::tradingPost:
        D::drawTradingPost(canvas, top.outer, top.inner, radiusPx, tier, owned, phase, phase, scale);
        break;
    case Figure::fountain:
        D::drawSpringFountain(canvas, top.outer, top.inner, radiusPx, tier, owned, phase, scale);
        break;
    case Figure::siphon: D::drawSiphonOutpost(canvas, top.outer, top.inner, radiusPx, tier, owned, phase, scale); break;
    case Figure::emitter: D::drawBeamEmitter(canvas, top.outer, top.inner, radiusPx, tier, owned, phase, scale); break;
    case Figure::battery:
        D::drawArtilleryBattery(canvas, top.outer, top.inner, radiusPx, tier, owned, phase, scale);
        break;
    }
}

// Gives the point that must stay fixed while a figure pops in. Apart from the citadel in the
// centre, figures stand on the bevel: the trading post at the middle of an inner edge pushed
// outwards by 0.6 of the bevel, the rest on a blend of an outer and an inner corner. For the
// fountain at radius 40 that is 0.55 * 40 + 0.45 * 32.8 = 36.76 from the centre. The weights must
// match the renderer's, or the pop-in test fails.
QPointF anchorOf(Figure figure, const Top& top) {
    const auto& o = top.outer;
    const auto& i = top.inner;
    switch (figure) {
    case Figure::citadel: return top.center;
    case Figure::tradingPost: return (o[1] - i[1]) * 0.6 + (i[1] + i[2]) / 2;
    case Figure::fountain: return o[1] * 0.55 + i[1] * 0.45;
    case Figure::siphon: return o[0] * 0.6 + i[0] * 0.4;
    case Figure::emitter: return o[5] * 0.58 + i[5] * 0.42;
    case Figure::battery: return o[4] * 0.58 + i[4] * 0.42;
    }
    // Reached by no enumerator; it gives the function a value on every path.
    return {};
}

// The loops below run over this list, so a new Figure has to be added here to be tested. The order
// also fixes the columns of the painted image, where the probes expect the citadel first and the
// fountain third.
const Figure allFigures[] = {Figure::citadel, Figure::tradingPost, Figure::fountain,
                             Figure::siphon,  Figure::emitter,     Figure::battery};

// Leaves alpha out, so a part can be recognised while its opacity pulses with the phase. The
// tolerance absorbs the rounding of QColor's integer components.
bool sameRGB(const QColor& a, double r, double g, double b) {
    return std::abs(a.redF() - r) < 1e-3 && std::abs(a.greenF() - g) < 1e-3 && std::abs(a.blueF() - b) < 1e-3;
}

// Counts operations of one kind in one hue, however opaque each of them is.
int countRGB(const RecordingDioramaCanvas& canvas, Kind kind, double r, double g, double b) {
    int n = 0;
    for (const Op& op : canvas.ops())
        if (op.kind == kind && sameRGB(op.color, r, g, b)) ++n;
    return n;
}

// Runs each figure twice, at a scale so near one that no transform may be recorded and at a small
// scale where the transform is inspected.
TEST(DioramaStructureProps, PopInScalesAboutTheAnchorAndSkipsTheTransformNearOne) {
    const Top top = topAt(QPointF(300, 200), 40);
    for (Figure figure : allFigures) {
        const QPointF anchor = anchorOf(figure, top);
        RecordingDioramaCanvas settled;
        // 1.0015 is not exactly one, so this shows that the renderer compares with a tolerance
        // rather than for equality.
        drawFigure(settled, figure, top, 40, 2, true, 1.0015);
        EXPECT_TRUE(opsOfKind(settled, Kind::scale).empty()) << int(figure);
        EXPECT_TRUE(opsOfKind(settled, Kind::translate).empty()) << int(figure);

        RecordingDioramaCanvas popping;
        drawFigure(popping, figure, top, 40, 2, true, 0.15);
        const auto& ops = popping.ops();
        // Four operations set up the transform, so a fifth is the least that shows something
        // follows them. As an ASSERT it also guards the indexing below.
        ASSERT_GE(ops.size(), 5u);
        // Moving to the anchor, scaling and moving back sends a point p to anchor + 0.15 * (p -
        // anchor). The save must come first, or the transform would leak into whatever is drawn
        // next.
        EXPECT_EQ(ops[0].kind, Kind::save);
        EXPECT_EQ(ops[1].kind, Kind::translate);
        EXPECT_EQ(ops[2].kind, Kind::scale);
        // Both axes get the same factor, so a figure grows without being distorted.
        EXPECT_EQ(ops[2].values, (std::vector<double>{0.15, 0.15}));
        EXPECT_EQ(ops[3].kind, Kind::translate);
        EXPECT_EQ(popping.depth(), 0) << "every save is restored";
        // The anchor stays where it is; everything else moves towards it.
        const auto drawings = popping.drawings();
        ASSERT_FALSE(drawings.empty());
        // The transform in force at the first drawing stands for the whole combined chain, which
        // checks the two translations without reading their values.
        const QTransform& t = drawings.front().transform;
        EXPECT_NEAR(t.map(anchor).x(), anchor.x(), 1e-9);
        EXPECT_NEAR(t.map(anchor).y(), anchor.y(), 1e-9);
        // An offset of (20, -10) shrinks by 0.15 to (3, -1.5), the numbers expected below.
        const QPointF away = anchor + QPointF(20, -10);
        EXPECT_NEAR(t.map(away).x(), anchor.x() + 3, 1e-9);
        EXPECT_NEAR(t.map(away).y(), anchor.y() - 1.5, 1e-9);
        // Apart from the transform, the same figure.
        EXPECT_EQ(drawings.size(), settled.drawings().size()) << int(figure);
    }
}

// Draws each figure at the three tiers and counts the operations that make up one named detail, so
// a detail that appears too early, too late or in the wrong number is reported by name.
TEST(DioramaStructureProps, TiersAddDetailsAsListed) {
    // One detail of one figure: count picks it out of a recording, and the tier fields hold the
    // number expected at each tier.
    struct Case {
        const char* what;
        Figure figure;
        std::function<int(const RecordingDioramaCanvas&)> count;
        int tier1, tier2, tier3;
    };
    // A zero means the detail must be absent at that tier. Equal neighbours, such as the 3 and 3
    // of the ripples, mean that the step between those tiers adds nothing to this detail.
    const Case cases[] = {
        {"fountain ripples", Figure::fountain,
         [](const auto& c) { return countRGB(c, Kind::strokeEllipse, 0.68, 0.97, 1); }, 2, 3, 3},
        {"fountain upper basin", Figure::fountain,
         [](const auto& c) { return countIn(c, Kind::fillEllipse, dioramaRGB(0.82, 0.9, 0.96, 0.96)); }, 0, 1, 1},
        {"roof stripes", Figure::tradingPost,
         [](const auto& c) {
             // The stripes come in two colours, so the total is the sum of both counts.
             return countIn(c, Kind::fillPolygon, dioramaRGB(0.1, 0.84, 0.98)) +
                    countIn(c, Kind::fillPolygon, dioramaRGB(0.98, 0.92, 0.84));
         },
         4, 4, 6},
        {"pennant", Figure::tradingPost,
         [](const auto& c) { return countIn(c, Kind::fillPolygon, dioramaRGB(0.98, 0.82, 0.22)); }, 0, 0, 1},
        {"siphon rings", Figure::siphon, [](const auto& c) { return int(opsOfKind(c, Kind::strokeEllipse).size()); },
         1, 2, 3},
        {"emitter struts", Figure::emitter,
         [](const auto& c) { return countIn(c, Kind::strokePolyline, dioramaRGB(0.35, 0.88, 1, 0.78)); }, 0, 2, 2},
        {"emitter halo", Figure::emitter,
         [](const auto& c) { return countIn(c, Kind::strokeEllipse, dioramaRGB(0.72, 0.98, 1, 0.85)); }, 0, 0, 1},
        {"barrels", Figure::battery,
         [](const auto& c) { return countIn(c, Kind::strokePolyline, dioramaRGB(0.42, 0.47, 0.55, 0.95)); }, 1, 2, 3},
        {"ember", Figure::battery,
         [](const auto& c) { return countIn(c, Kind::fillEllipse, dioramaRGB(1, 0.56, 0.16, 0.85)); }, 0, 0, 1},
    };
    const Top top = topAt(QPointF(200, 200), 50);
    for (const Case& c : cases) {
        // Tiers start at one and the array at zero, hence the tier - 1 below.
        const int expected[3] = {c.tier1, c.tier2, c.tier3};
        for (int tier = 1; tier <= 3; ++tier) {
            RecordingDioramaCanvas canvas;
            drawFigure(canvas, c.figure, top, 50, tier, true);
            EXPECT_EQ(c.count(canvas), expected[tier - 1]) << c.what << " at tier " << tier;
        }
    }
    // A tier-3 fountain has a larger basin and column than tier 2.
    RecordingDioramaCanvas two, three;
    drawFigure(two, Figure::fountain, top, 50, 2, true);
    drawFigure(three, Figure::fountain, top, 50, 3, true);
    // Both tiers draw these parts in the same colours, so the first drawing in a colour is the
    // same part in each recording and their sizes can be compared directly.
    const QColor column = dioramaRGB(0.88, 0.94, 0.98);
    EXPECT_GT(three.drawingsIn(column)[0].rect.height(), two.drawingsIn(column)[0].rect.height());
    const QColor basin = dioramaRGB(0.78, 0.86, 0.92, 0.95);
    EXPECT_GT(three.drawingsIn(basin)[0].rect.width(), two.drawingsIn(basin)[0].rect.width());
}

// Checks the sizes at a radius where they sit on their lower limits and at one where they sit on
// their upper limits. The fountain's basin, for example, is based on 0.29 of the radius held
// between 9 and 22: radius 18 gives 5.22 and is raised to 9, radius 200 gives 58 and is cut to 22.
TEST(DioramaStructureProps, SizesTakeTheirClampsAtRadiusEighteenAndTwoHundred) {
    // Expected sizes in canvas units, measured on the drawn shape and not on the clamped base
    // value.
    struct Sizes {
        double postHeight, counterWidth, basinWidth, columnHeight, spireWidth, spireHeight, pylonWidth, pylonHeight,
            batteryBase, barrelLength;
    };
    // The products keep the two parts of a size apart: a fixed proportion of the shape times the
    // clamped base. The basin is 1.08 * 9 = 9.72 wide at the low end and 1.08 * 22 = 23.76 at the
    // high end.
    const std::pair<double, Sizes> cases[] = {
        {18, {6, 0.8 * 8, 1.08 * 9, 7, 5, 10, 1.24 * 6.5, 12, 1.1 * 9, 9}},
        {200, {14, 0.8 * 18, 1.08 * 22, 20, 14, 26, 1.24 * 16, 28, 1.1 * 20, 22}},
    };
    for (const auto& [radius, expected] : cases) {
        const Top top = topAt(QPointF(400, 400), radius);
        // Tier may change a size between the limits, as the fountain shows at radius 50, but at
        // these two radii the clamp decides and all tiers must give the same numbers.
        for (int tier = 1; tier <= 3; ++tier) {
            // Adds radius and tier to any failure inside this scope, since the checks below carry
            // no message of their own.
            SCOPED_TRACE(::testing::Message() << "radius " << radius << " tier " << tier);
            RecordingDioramaCanvas post, fountain, siphon, emitter, battery;
            drawFigure(post, Figure::tradingPost, top, radius, tier, true);
            drawFigure(fountain, Figure::fountain, top, radius, tier, true);
            drawFigure(siphon, Figure::siphon, top, radius, tier, true);
            drawFigure(emitter, Figure::emitter, top, radius, tier, true);
            drawFigure(battery, Figure::battery, top, radius, tier, true);
            EXPECT_NEAR(post.drawingsIn(dioramaRGB(0.46, 0.32, 0.2))[0].rect.height(), expected.postHeight, 1e-9);
            EXPECT_NEAR(post.drawingsIn(dioramaRGB(0.62, 0.45, 0.28))[0].rect.width(), expected.counterWidth, 1e-9);
            EXPECT_NEAR(fountain.drawingsIn(dioramaRGB(0.78, 0.86, 0.92, 0.95))[0].rect.width(), expected.basinWidth,
                        1e-9);
            EXPECT_NEAR(fountain.drawingsIn(dioramaRGB(0.88, 0.94, 0.98))[0].rect.height(), expected.columnHeight, 1e-9);
            // Points 0 and 2 are the ends of the spire's base and point 1 lies above them. Since y
            // grows downwards, the height is the base's y minus the upper point's.
            const auto spire = siphon.drawingsIn(dioramaRGB(0.16, 0.15, 0.22))[0].points;
            EXPECT_NEAR(spire[2].x() - spire[0].x(), expected.spireWidth, 1e-9);
            EXPECT_NEAR(spire[0].y() - spire[1].y(), expected.spireHeight, 1e-9);
            // Points 0 and 3 are the feet of the pylon's outline, and point 1 is the upper end of
            // the side that starts at point 0.
            const auto pylon = emitter.drawingsIn(dioramaRGB(0.11, 0.14, 0.22))[0].points;
            EXPECT_NEAR(pylon[3].x() - pylon[0].x(), expected.pylonWidth, 1e-9);
            // The side spans 0.68 of the nominal height plus 1.5, so the check undoes both. For a
            // height of 12 the side measures 0.68 * 12 + 1.5 = 9.66.
            EXPECT_NEAR((pylon[0].y() - 1.5 - pylon[1].y()) / 0.68, expected.pylonHeight, 1e-9);
            EXPECT_NEAR(battery.drawingsIn(dioramaRGB(0.2, 0.23, 0.29))[0].rect.width(), expected.batteryBase, 1e-9);
            const auto barrel = battery.drawingsIn(dioramaRGB(0.42, 0.47, 0.55, 0.95))[0].points;
            // The barrel's direction (0.52, 0.88) is not a unit vector; its length is about 1.022.
            // A nominal barrel of 9 is therefore drawn about 9.2 long.
            EXPECT_NEAR(std::hypot(barrel[1].x() - barrel[0].x(), barrel[1].y() - barrel[0].y()),
                        expected.barrelLength * std::hypot(0.52, 0.88), 1e-9);
        }
    }
}

// Draws each figure as owned and as not owned and walks both recordings in step: shapes and their
// order must agree, while some colours must differ.
TEST(DioramaStructureProps, OwnershipChangesOnlyTheAccentColours) {
    const Top top = topAt(QPointF(200, 200), 50);
    for (Figure figure : allFigures) {
        RecordingDioramaCanvas mine, theirs;
        drawFigure(mine, figure, top, 50, 3, true);
        drawFigure(theirs, figure, top, 50, 3, false);
        const auto a = mine.drawings(), b = theirs.drawings();
        // The loop indexes both lists with one counter, so unequal lengths have to stop the test
        // here.
        ASSERT_EQ(a.size(), b.size()) << int(figure);
        int recoloured = 0;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].kind, b[i].kind);
            EXPECT_EQ(a[i].points, b[i].points) << int(figure) << " op " << i;
            EXPECT_EQ(a[i].rect, b[i].rect) << int(figure) << " op " << i;
            if (!sameColor(a[i].color, b[i].color)) ++recoloured;
        }
        // At least one part must change, or the owner could not be told from the figure.
        EXPECT_GT(recoloured, 0) << int(figure);
        // The citadel is a single ring, so its one drawing is also its accent. The other figures
        // must keep some parts in neutral colours.
        if (figure != Figure::citadel) {
            EXPECT_LT(recoloured, int(a.size())) << int(figure);
        }
    }
    // The citadel follows the rival flag alone.
    RecordingDioramaCanvas own, rival;
    // Called directly, without drawFigure, so that the rival flag is seen as the renderer gets it:
    // false gives gold and true gives orange-red.
    D::drawHomeBaseCitadel(own, top.outer, top.inner, top.center, false, 0, 1);
    D::drawHomeBaseCitadel(rival, top.outer, top.inner, top.center, true, 0, 1);
    ASSERT_EQ(own.drawings().size(), 1u);
    EXPECT_TRUE(sameRGB(own.drawings()[0].color, 1, 0.88, 0.36));
    EXPECT_TRUE(sameRGB(rival.drawings()[0].color, 1, 0.45, 0.28));
    EXPECT_EQ(own.drawings()[0].kind, Kind::fillRing);
    EXPECT_EQ(own.drawings()[0].points, top.outer);
    EXPECT_EQ(own.drawings()[0].inner, top.inner);
}

// Covers the cases in which nothing may be drawn: a ring with a corner missing, a radius below the
// gate, and a tile without a structure.
TEST(DioramaStructureProps, TheBoardsGatesAndAPolygonTooShortDrawNothing) {
    const Top top = topAt(QPointF(200, 200), 50);
    // Five corners are one short of a hexagon. Each ring is shortened in turn, because the figures
    // index corners of both.
    std::vector<QPointF> five = top.outer;
    five.pop_back();
    for (Figure figure : allFigures) {
        RecordingDioramaCanvas shortOuter, shortInner;
        drawFigure(shortOuter, figure, Top{five, top.inner, top.center}, 50, 2, true);
        drawFigure(shortInner, figure, Top{top.outer, five, top.center}, 50, 2, true);
        EXPECT_TRUE(shortOuter.ops().empty()) << int(figure);
        EXPECT_TRUE(shortInner.ops().empty()) << int(figure);
    }

    // An owned tile with a market at tier 2 that is not a home base; the lines below change one
    // property at a time.
    HexTile tile(HexCoordinate{0, 0}, TileOwnership::owned("me"), TerrainBiome::grassland, ResourceBundle{}, 5, 0, 0,
                 RegionalImprovement::market, 2, false);
    const D::StructurePropPhases phases{0.3, 0.4, 0.5};
    RecordingDioramaCanvas small, market, bare;
    // The rings still have radius 50 and just the radius argument drops to 17.9, which shows that
    // the gate goes by the argument and not by the polygon.
    D::drawStructureProp(small, tile, top.outer, top.inner, top.center, 17.9, true, false, phases, 1);
    EXPECT_TRUE(small.ops().empty());
    D::drawStructureProp(market, tile, top.outer, top.inner, top.center, 18, true, false, phases, 1);
    // Two stripes in this one colour are half of the four that the tier table counts over both
    // colours.
    EXPECT_EQ(countIn(market, Kind::fillPolygon, dioramaRGB(0.1, 0.84, 0.98)), 2);
    // With no improvement and no home base there is nothing to choose, even at a radius far above
    // the gate.
    tile.improvement.reset();
    D::drawStructureProp(bare, tile, top.outer, top.inner, top.center, 50, true, false, phases, 1);
    EXPECT_TRUE(bare.ops().empty());

    // A home base shows the citadel whatever it carries.
    tile.improvement = RegionalImprovement::artillery;
    // The improvement stays set, so the single ring found below proves that the home base flag is
    // looked at before the improvement.
    tile.isHomeBase = true;
    RecordingDioramaCanvas home;
    D::drawStructureProp(home, tile, top.outer, top.inner, top.center, 50, true, false, phases, 1);
    ASSERT_EQ(home.drawings().size(), 1u);
    EXPECT_EQ(home.drawings()[0].kind, Kind::fillRing);
}

// Paints the figures side by side and probes a few pixels, which catches parts that are recorded
// properly but end up hidden or misplaced in the picture.
TEST(DioramaStructureProps, FiguresShowOnTheImage) {
    QImage image(720 * 3, 160 * 3, QImage::Format_ARGB32_Premultiplied);
    // Three device pixels per logical one: drawing and probing use logical coordinates on a 720 by
    // 160 sheet.
    image.setDevicePixelRatio(3);
    image.fill(QColor(34, 52, 44));
    {
        // The painter lives in this inner scope so that painting has ended before the image is
        // read.
        QPainter painter(&image);
        QPainterDioramaCanvas canvas(painter);
        int column = 0;
        for (Figure figure : allFigures) {
            const Top top = topAt(QPointF(60 + 120 * column, 90), 48);
            canvas.fillPolygon(top.outer, dioramaRGB(0.2, 0.3, 0.28, 1));
            canvas.fillPolygon(top.inner, dioramaRGB(0.32, 0.46, 0.36, 1));
            // Even columns are drawn as owned and odd ones as rival, so the probed citadel and
            // fountain both have the owner's colours.
            drawFigure(canvas, figure, top, 48, 3, column % 2 == 0);
            ++column;
        }
    }
    keepForViewing(image, QStringLiteral("structure-props"));
    // A few probes: the citadel's band is lit gold over the rim, the fountain's orb is cyan, the battery's base dark.
    const Top citadel = topAt(QPointF(60, 90), 48);
    // The middle of the bevel at corner 0, moved one unit to the left.
    const QColor band = pixelAt(image, (citadel.outer[0] + citadel.inner[0]) / 2 + QPointF(-1, 0));
    // The rim was filled with red 0.2, which is 51 of 255, so a lead of 40 shows that the band
    // really covers it.
    EXPECT_GT(band.red(), 51 + 40);  // the bare rim's red is 51
    // The fountain is in column 2, and 60 + 120 * 2 = 300.
    const Top fountain = topAt(QPointF(300, 90), 48);
    const QPointF anchor = anchorOf(Figure::fountain, fountain);
    // Repeats the fountain's proportions at radius 48: o = 13.92 and w = 3.06, then d = 12.48 and
    // k = 3.58. None of them is on a limit here.
    const double o = std::clamp(48 * 0.29, 9.0, 22.0), w = std::max(0.22 * o, 2.4);
    const double d = std::clamp(48 * 0.26, 7.0, 20.0), k = std::max(1.17 * w, 2.2);
    // The orb's centre is d plus a tenth of k above the anchor, shifted by its bobbing. sin(1.4)
    // uses twice the phase 0.7 that drawFigure passes by default, so the probe comes to about 11.5
    // above the anchor.
    const QColor orb = pixelAt(image, QPointF(anchor.x(), anchor.y() - d - 0.1 * k + 1.4 * std::sin(1.4)));
    EXPECT_GT(orb.green(), 200);
    EXPECT_GT(orb.blue(), 200);
    EXPECT_LT(orb.red(), 150);
}
// The box of every pixel with any ink on a transparent image (device pixels).
QRect inkBox(const QImage& image) {
    // The bounds start inside out, so the first inked pixel sets all four, and right stays at -1
    // when there is none.
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading a row as QRgb needs a format with 32 bits per pixel.
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(row[x]) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    }
    // QRect built from two points includes both, so right() and bottom() name the last inked
    // pixel. An image without ink gives a null rectangle, which the caller tests for.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The board draws a tile in a band only where its reach says it may lay ink: every figure and mark, at every
// clamp, tier, phase, pop-in and tilt, must keep inside it, or a band would cut it off.
TEST(DioramaStructureProps, TileTopReachHoldsEveryFigureAndMark) {
    // Pairs the flags that tell tileTopReach what a tile carries with the drawing that lays the
    // matching ink. If the two disagreed, the reach would be checked against the wrong shape.
    struct Mark {
        std::string name;
        TileTopMarks marks;
        std::function<void(DioramaCanvas&, const Top&, double radius, double phase, double scale, std::int64_t tier)>
            draw;
    };
    std::vector<Mark> marks;
    // Tier 2 is drawn as not owned and the other tiers as owned, so both colourings occur without
    // another loop.
    for (Figure figure : allFigures)
        marks.push_back({"figure " + std::to_string(int(figure)), {.structure = true},
                         [figure](DioramaCanvas& c, const Top& top, double r, double phase, double scale,
                                  std::int64_t tier) { drawFigure(c, figure, top, r, tier, tier != 2, scale, phase); }});
    marks.push_back({"landmark", {.landmark = true}, [](DioramaCanvas& c, const Top& top, double r, double, double,
                                                         std::int64_t) {
                         D::drawPublicLandmark(c, LandmarkInfo{"Old Tower"}, top.center, r);
                     }});
    marks.push_back({"siege", {.siegeCordon = true},
                     [](DioramaCanvas& c, const Top& top, double r, double phase, double, std::int64_t) {
                         D::drawSiegeCordon(c, top.outer, r, phase);
                     }});
    // The empty kind is included because a reticle can be drawn before any attack kind is known.
    const std::optional<RangedAttackKind> kinds[] = {std::nullopt, RangedAttackKind::directionalBeam,
                                                     RangedAttackKind::directionalBeamExplode, RangedAttackKind::mortar};
    for (const auto& kind : kinds)
        marks.push_back({"reticle", {.reticle = true},
                         [kind](DioramaCanvas& c, const Top& top, double r, double phase, double, std::int64_t tier) {
                             // Tier has no meaning for a reticle, so it selects the role instead:
                             // source at 1, target at 2 and 3.
                             D::drawRangedTargetReticle(c, top.outer, top.inner, top.center, r, tier == 1, tier != 1,
                                                        kind, phase);
                         }});
    for (int b = 0; b < 7; ++b)
        marks.push_back({"biome " + std::to_string(b), {.biomeProps = true},
                         [b](DioramaCanvas& c, const Top& top, double r, double, double, std::int64_t tier) {
                             // Tier selects the hex here: (-1, 4), (2, 3) and (5, 2) for tiers 1
                             // to 3, which gives each biome three profiles to lay out.
                             const HexBiomeProfile profile(TerrainBiome(b), HexCoordinate{3 * tier - 4, 5 - tier});
                             D::drawBiomeProps(c, profile, top.outer, top.center, r);
                         }});

    // Five radii, two tilts, three tiers and four pairs of phase and scale make 120 images for
    // each mark. The radii include 18 and 200, where the size test finds the clamps in force.
    for (const Mark& mark : marks)
        for (const double radius : {18.0, 24.0, 48.0, 120.0, 200.0})
            for (const double squash : {1.0, 0.4})
                for (const std::int64_t tier : {1, 2, 3})
                    // The widest glows: the beam emitter's at phase π / 2.8, the siphon's at π / 2.
                    for (const auto& [phase, scale] :
                         {std::pair{1.122, 1.0}, std::pair{1.571, 1.18}, std::pair{3.9, 1.0}, std::pair{5.3, 0.5}}) {
                        // The fixed 200 leaves room for parts that do not shrink with the radius:
                        // radius 18 gives 243.2, rounded up to 244.
                        const double side = std::ceil(2.4 * radius + 200);
                        const QPointF center(side / 2, side / 2);
                        Top top = topAt(center, radius);
                        // Imitates a tilted board by pulling the corners towards the centre line.
                        // With 0.4, a corner 48 above the centre ends up 19.2 above it, while the
                        // radius handed to the drawing stays the same.
                        for (auto* ring : {&top.outer, &top.inner})
                            for (QPointF& p : *ring) p.setY(center.y() + squash * (p.y() - center.y()));
                        // Tier 3 also runs at two device pixels per unit, so the reach is checked
                        // on a dense screen too.
                        const double ratio = tier == 3 ? 2 : 1;
                        const QImage image = drawn(
                            QSize(int(side), int(side)),
                            [&](DioramaCanvas& c) { mark.draw(c, top, radius, phase, scale, tier); }, Qt::transparent,
                            ratio);
                        const QRect ink = inkBox(image);
                        // Some marks draw nothing at small sizes, such as the landmark at radius
                        // 18, and then there is nothing to hold.
                        if (ink.isNull()) continue;
                        const std::string at = mark.name + " r " + std::to_string(radius) + " squash " +
                                               std::to_string(squash) + " tier " + std::to_string(tier) + " phase " +
                                               std::to_string(phase);
                        // Ink cut off by the image's edge would give too small a box and let the
                        // check pass wrongly, so a free margin of one pixel is required first.
                        ASSERT_TRUE(image.rect().adjusted(1, 1, -1, -1).contains(ink)) << "image too small: " << at;
                        const QRectF reach =
                            D::tileTopReach(top.outer, top.inner, center, radius, scale, mark.marks);
                        // The reach is in logical units and the ink box in device pixels, so the
                        // corners are scaled before they are compared.
                        const QRectF device(reach.topLeft() * ratio, reach.bottomRight() * ratio);
                        // Rounding outwards allows for pixels that antialiasing covers in part.
                        // The + 1 below turns the last inked pixel into its far edge: with a reach
                        // ending at 120.3, pixel 120 has its edge at 121, which is still allowed.
                        EXPECT_GE(ink.left(), std::floor(device.left())) << at;
                        EXPECT_GE(ink.top(), std::floor(device.top())) << at;
                        EXPECT_LE(ink.right() + 1, std::ceil(device.right())) << at;
                        EXPECT_LE(ink.bottom() + 1, std::ceil(device.bottom())) << at;
                    }
}

// Compares the sets of fill colours the biomes lay down, then checks where the props stand and
// when they are left out.
TEST(DioramaBiomeProps, ForestGrasslandAndStoneReadApartOnlyWhereThereIsRoom) {
    const Top top = topAt(QPointF(200, 200), 60);
    // One hex serves all biomes, so a difference between two colour sets comes from the biome and
    // not from the place.
    const HexCoordinate at{2, -3};
    // The colours each biome lays down: each has a figure per slot on its own ground tone.
    const auto colours = [&](TerrainBiome biome, double radius) {
        RecordingDioramaCanvas canvas;
        D::drawBiomeProps(canvas, HexBiomeProfile(biome, at), top.outer, top.center, radius);
        std::set<QRgb> seen;
        for (const Op& op : canvas.ops())
            if (op.kind == Kind::fillPolygon || op.kind == Kind::fillRect || op.kind == Kind::fillEllipse)
                seen.insert(op.color.rgba());
        return seen;
    };
    const auto forest = colours(TerrainBiome::forestAndJungle, 60);
    const auto grass = colours(TerrainBiome::grassland, 60);
    const auto stone = colours(TerrainBiome::cobblestone, 60);
    EXPECT_GE(forest.size(), 3u);
    EXPECT_NE(forest, grass);
    EXPECT_NE(forest, stone);
    EXPECT_NE(grass, stone);

    // One ground patch per slot; every figure stands in from its corner (a tree may rise past the rim).
    RecordingDioramaCanvas canvas;
    const HexBiomeProfile profile(TerrainBiome::cobblestone, at);
    D::drawBiomeProps(canvas, profile, top.outer, top.center, 60);
    const auto patches = opsOfKind(canvas, Kind::fillEllipse);
    // At least one ellipse per slot and not exactly one, since figures may use ellipses of their
    // own.
    ASSERT_GE(patches.size(), profile.propSlots.size());
    // Every recorded point must stay within 69 of the centre, which is 1.15 times the radius of
    // 60.
    for (const Op& op : canvas.ops())
        for (const QPointF& p : op.points) EXPECT_LT(std::hypot(p.x() - 200, p.y() - 200), 1.15 * 60);

    // Too small a hex, or a top that is not a hexagon: nothing.
    EXPECT_TRUE(colours(TerrainBiome::forestAndJungle, biomePropMinimumRadius - 0.5).empty());
    RecordingDioramaCanvas none;
    // The span covers five corners of the same ring, so the corner count is the one thing that
    // changes from the drawing above.
    D::drawBiomeProps(none, profile, std::span(top.outer).first(5), top.center, 60);
    EXPECT_TRUE(none.ops().empty());
}

} // namespace TESSAVO_FILE_LOCAL
