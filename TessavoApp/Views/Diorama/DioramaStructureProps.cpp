// The small figures that stand on a hex top: the home-base citadel and one per regional improvement.
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// The routines index the six corners; a shorter polygon draws nothing.
bool hasSixCorners(Polygon polygon) { return polygon.size() >= 6; }
// Whatever tier a tile carries becomes 1, 2 or 3: 0 draws as tier 1 and 7 as tier 3. The figures
// rely on that range for their `tier == 3` tests, ring counts and size factors.
std::int64_t clampedTier(std::int64_t tier) { return std::clamp<std::int64_t>(tier, 1, 3); }
// The weights are used as given and not normalised. The callers pass pairs that add up to 1, such
// as 0.55 and 0.45, which puts the anchor on the line between an outer corner and its inner one;
// any other sum would push it off that line.
QPointF mix(const QPointF& a, double wa, const QPointF& b, double wb) { return a * wa + b * wb; }

// A key for the still parts of a figure: its name and the sizes that shape it.
std::string groupKey(const char* name, std::initializer_list<double> sizes) {
    // Whatever a group's drawing lambda reads apart from its anchor must show in the key, or two
    // different figures would share one picture. Values that follow from a listed size, such as
    // `b` from `l` in the battery, can stay out.
    std::string key = name;
    for (double v : sizes) {
        key += ',';
        // Sizes are rounded to 1/64 point, so radii that differ by a hair while zooming share a
        // key: 8 and 8.005 both give 512. Flags passed as 1.0 or 0.0 become 64 or 0 and stay
        // distinct.
        key += std::to_string(std::lround(v * 64));
    }
    return key;
}

}  // namespace

// A level from 0 to 1 that starts at 0.5 for phase 0 and repeats whenever the phase grows by 2π /
// 1.5, about 4.19.
double homeBaseBandLevel(double ambientPhase) { return 0.5 + 0.5 * std::sin(1.5 * ambientPhase); }

// The inverse of homeBaseBandLevel on its rising stretch: level 0.75 gives asin(0.5) / 1.5 =
// 0.349, and that phase gives 0.75 again. The result lies between -π/3 and π/3, so a phase from
// the falling stretch comes back as another one with the same level. The clamp keeps a level
// slightly outside 0 to 1 from turning into NaN.
double homeBaseBandPhase(double level) { return std::asin(std::clamp(2 * level - 1, -1.0, 1.0)) / 1.5; }

// The figure is only a tinted band between the two outlines, in one colour for a rival and another
// for everyone else. It pulses through its opacity alone, so a caller that knows the level knows
// the whole look.
void drawHomeBaseCitadel(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, const QPointF& center,
                         bool isRivalOwned, double ambientPhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    // The object lives until the function returns, so what is drawn after it is scaled about this
    // point. The other figures do the same about their own anchors, which is why each builds it
    // before its first drawing call.
    PopInScale pop(canvas, center, structureScale);
    // The opacity runs from 0.22 to 0.34, with 0.28 at phase 0.
    const double alpha = 0.22 + 0.12 * homeBaseBandLevel(ambientPhase);
    const QColor band = isRivalOwned ? dioramaRGB(1, 0.45, 0.28, alpha) : dioramaRGB(1, 0.88, 0.36, alpha);
    canvas.fillRing(topOuter, topInner, band);
}

// The one figure that takes two phases: ambientPhase moves the pennant and beamPulsePhase the
// lantern, so drawStructureProp calls it directly.
void drawTradingPost(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx, std::int64_t tier,
                     bool isPlayerOwned, double ambientPhase, double beamPulsePhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    tier = clampedTier(tier);
    // Starts from the middle of the inner edge between corners 1 and 2 and moves outward by 0.6 of
    // the step from inner to outer corner 1. The stall therefore stands over an edge of the hex,
    // while the other improvements stand near a corner.
    const QPointF anchor = (topOuter[1] - topInner[1]) * 0.6 + (topInner[1] + topInner[2]) / 2;
    PopInScale pop(canvas, anchor, structureScale);
    const double x = anchor.x(), y = anchor.y();
    // The sizes follow the hex only within limits: a radius of 100 gives h 14 and l 11, while a
    // radius of 40 would give 5.6 and 4.4 and is held at 8 and 6.
    const double h = clampTo(0.14 * radiusPx, 8, 18), l = clampTo(0.11 * radiusPx, 6, 14);

    // Needed out here as well as in the lambda, since the picture's box is widened by `d` to hold
    // the small ellipse at the right of the stall.
    const double d = std::max(0.2 * h, 2.0);
    // The tier changes the stall only through this count. The count goes into the key in place of
    // the tier, so tiers 1 and 2 share a picture.
    const int stripes = tier == 3 ? 6 : 4;
    // The stall does not move: drawn once per size and owner, the lantern and pennant on top every frame.
    canvas.drawCachedGroup(
        groupKey("post", {h, l, double(stripes), isPlayerOwned ? 1.0 : 0.0}), anchor,
        QRectF(-0.8 * h - 2, -1.6 * l - 2, 1.6 * h + d + 4, 1.6 * l + 4), [&](DioramaCanvas& c, const QPointF& at) {
            // These hide the outer x and y on purpose: the group is drawn around the point handed
            // in, so its picture does not depend on where the tile lies.
            const double x = at.x(), y = at.y();
            const double u = std::max(0.1 * h, 1.0);
            const QColor post = dioramaRGB(0.46, 0.32, 0.2);
            c.fillRect(QRectF(x - 0.45 * h, y - l, u, l), post);
            c.fillRect(QRectF(x + 0.45 * h - u, y - l, u, l), post);
            c.fillRect(QRectF(x - 0.4 * h, y - 0.45 * l, 0.8 * h, 0.45 * l), dioramaRGB(0.62, 0.45, 0.28));
            const QColor owner = isPlayerOwned ? dioramaRGB(0.1, 0.84, 0.98) : dioramaRGB(0.95, 0.2, 0.3);
            const QColor cream = dioramaRGB(0.98, 0.92, 0.84);
            // The roof's tip is 1.55 l above the anchor, just within the box, which starts 1.6 l +
            // 2 above it. A higher roof needs a higher box.
            const QPointF apex(x, y - l - 0.55 * l);
            // The stripes split a roof 1.1 h wide, overhanging the posts on both sides: with h 14
            // and 4 stripes each is 3.85 wide. All of them run to the same apex, so together they
            // fill one triangle without gaps.
            const double step = 1.1 * h / stripes;
            for (int i = 0; i < stripes; ++i) {
                const double x0 = x - 0.55 * h + i * step;
                const QPointF stripe[3] = {QPointF(x0, y - l), QPointF(x0 + step, y - l), apex};
                c.fillPolygon(stripe, i % 2 == 0 ? owner : cream);
            }
            c.fillRect(QRectF(x - 0.65 * h, y - d, d, d), dioramaRGB(0.7, 0.52, 0.34));
            c.fillEllipse(QRectF(x + 0.5 * h, y - 1.2 * d, 0.9 * d, 1.2 * d), dioramaRGB(0.42, 0.28, 0.18));
        });
    // The lantern hangs between the counter, which ends at 0.45 l, and the roof, which starts at
    // l. Its opacity swings between 0.65 and 1.
    canvas.fillCircle(QPointF(x, y - 0.72 * l), std::max(0.12 * h, 1.5),
                      dioramaRGB(1, 0.86, 0.32, 0.65 + 0.35 * (0.5 + 0.5 * std::sin(beamPulsePhase))));

    if (tier == 3) {
        // The pole stands right of the roof and ends 1.715 l above the anchor, higher than the
        // apex at 1.55 l. It lies outside the cached box, which is no matter as it is drawn
        // straight to the canvas.
        const double poleX = x + 0.7 * h, top = y - l - 1.3 * (0.55 * l);
        canvas.strokeLine(QPointF(poleX, y), QPointF(poleX, top), strokeOf(dioramaRGB(0.85, 0.75, 0.25), 1.2));
        // The edge at the pole stays still and only the tip moves, by 1.2 points up and down
        // around the middle of that edge. These lengths are in points and do not grow with the
        // hex.
        const QPointF pennant[3] = {QPointF(poleX, top),
                                    QPointF(poleX + 6, top + 3 + 1.2 * std::sin(2.4 * ambientPhase)),
                                    QPointF(poleX, top + 6)};
        canvas.fillPolygon(pennant, dioramaRGB(0.98, 0.82, 0.22));
    }
}

// Painted from back to front: basin, ripples, column, ball. Basin and column are two cached groups
// because the moving ripples must lie over the water but behind the column; one picture for both
// could not take them in between.
void drawSpringFountain(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                        std::int64_t tier, bool isPlayerOwned, double waterRipplePhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    tier = clampedTier(tier);
    const QPointF anchor = mix(topOuter[1], 0.55, topInner[1], 0.45);
    PopInScale pop(canvas, anchor, structureScale);
    const double x = anchor.x(), y = anchor.y(), t = double(tier);
    // Both radius and tier widen the basin: radius 60 at tier 2 gives 60 × 0.26 = 15.6 for `o` and
    // about 8.7 for `v`.
    const double o = clampTo(radiusPx * (0.2 + 0.03 * t), 9, 22), v = 0.56 * o;
    const double columnHeight = clampTo(radiusPx * (0.14 + 0.04 * t), 7, 20);
    const double w = std::max(0.22 * o, 2.4);

    canvas.drawCachedGroup(groupKey("basin", {o, v}), anchor,
                           QRectF(-0.54 * o - 2, -0.5 * v - 2, 1.08 * o + 4, 1.08 * v + 4),
                           [&](DioramaCanvas& c, const QPointF& at) {
                               // The basin hangs from 0.5 v above the anchor to 0.58 v below. The
                               // picture's box adds 2 points on each side, which holds the outer
                               // half of the 1-point outline and its soft edge.
                               const QRectF basin(at.x() - 0.54 * o, at.y() - 0.5 * v, 1.08 * o, 1.08 * v);
                               c.fillEllipse(basin, dioramaRGB(0.78, 0.86, 0.92, 0.95));
                               c.strokeEllipse(basin, strokeOf(dioramaRGB(0.45, 0.56, 0.66, 0.9), 1));
                               c.fillEllipse(QRectF(at.x() - 0.42 * o, at.y() - 0.4 * v, 0.84 * o, 0.8 * v),
                                             dioramaRGB(0.14, 0.8, 0.96, 0.92));
                           });

    // Two rings at tier 1 and three at tiers 2 and 3.
    const int rings = int(std::min<std::int64_t>(tier + 1, 3));
    const double ringWidth = std::max(0.018 * radiusPx, 0.9);
    for (int i = 0; i < rings; ++i) {
        // Each ring runs from 0 to 1 once per 2π of phase, 0.37 of a cycle apart from the one
        // before. At phase π the third ring is at fract(0.74 + 0.5) = 0.24, so it is about 0.52 o
        // wide with opacity 0.59. A ring has faded to nothing by the time it wraps to its small
        // size, so the jump does not show.
        const double d = fract(0.37 * i + waterRipplePhase / (2 * pi));
        const double width = (0.35 + 0.72 * d) * o, height = 0.54 * width;
        canvas.strokeEllipse(QRectF(x - width / 2, y - height / 2, width, height),
                             strokeOf(dioramaRGB(0.68, 0.97, 1, std::max(0.0, 0.78 * (1 - d))), ringWidth));
    }

    // Half the wider of the column and the bowl that tier 2 adds. Tier 1 has no bowl and merely
    // gets a roomier box.
    const double halfWidth = std::max(w / 2, 0.27 * o);
    canvas.drawCachedGroup(groupKey("column", {w, columnHeight, o, tier >= 2 ? 1.0 : 0.0}), anchor,
                           QRectF(-halfWidth - 2, -columnHeight - 2, 2 * halfWidth + 4, columnHeight + 4),
                           [&](DioramaCanvas& c, const QPointF& at) {
                               c.fillRect(QRectF(at.x() - w / 2, at.y() - columnHeight, w, columnHeight),
                                          dioramaRGB(0.88, 0.94, 0.98));
                               // The bowl is centred at 0.62 of the column's height. The key holds
                               // this same condition as a flag, so a change to one has to be made
                               // in the other.
                               if (tier >= 2) {
                                   const double e = 0.54 * o;
                                   c.fillEllipse(QRectF(at.x() - 0.5 * e, at.y() - 0.62 * columnHeight - 0.22 * e, e,
                                                        0.44 * e),
                                                 dioramaRGB(0.82, 0.9, 0.96, 0.96));
                               }
                           });
    // The ball's centre lies 0.1 k above the column's top, so its lower edge reaches 0.9 k below
    // that top. With the smallest k of 2.2 that is 1.98, more than the 1.4 points it bobs, so it
    // does not lift off the column.
    const double k = std::max((0.75 + 0.14 * t) * w, 2.2);
    canvas.fillEllipse(QRectF(x - k, y - columnHeight - 1.1 * k + 1.4 * std::sin(2 * waterRipplePhase), 2 * k, 2 * k),
                       isPlayerOwned ? dioramaRGB(0.35, 0.98, 1) : dioramaRGB(0.98, 0.65, 0.42, 0.95));
}

// The glow lies between two cached groups, over the spire and under the orb's core, and the rings
// come last. One ring per tier circles the spire.
void drawSiphonOutpost(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                       std::int64_t tier, bool isPlayerOwned, double beamPulsePhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    tier = clampedTier(tier);
    const QPointF anchor = mix(topOuter[0], 0.6, topInner[0], 0.4);
    PopInScale pop(canvas, anchor, structureScale);
    const double x = anchor.x(), y = anchor.y(), t = double(tier);
    const double s = clampTo(0.12 * radiusPx, 5, 14), height = clampTo(radiusPx * (0.2 + 0.05 * t), 10, 26);
    // One pulse from 0 to 1 drives the glow's size and opacity and the rings' width and opacity,
    // so they swell together.
    const double p = 0.5 + 0.5 * std::sin(beamPulsePhase);

    // The spire and the orb's core do not move: kept as pictures, the pulsing glow and rings drawn every frame.
    canvas.drawCachedGroup(groupKey("spire", {s, height}), anchor, QRectF(-s / 2 - 2, -height - 2, s + 4, height + 4),
                           [&](DioramaCanvas& g, const QPointF& at) {
                               const QPointF spire[3] = {QPointF(at.x() - s / 2, at.y()),
                                                         QPointF(at.x(), at.y() - height),
                                                         QPointF(at.x() + s / 2, at.y())};
                               g.fillPolygon(spire, dioramaRGB(0.16, 0.15, 0.22));
                           });

    // The orb's centre sits 0.8 of its radius above the spire's tip, which leaves the tip covered.
    // The minimum keeps that ratio: 2 is 0.8 × 2.5. It applies when s is below about 7.1; at s 14
    // the radius is 4.9 and the rise 3.92.
    double e = 0.35 * s, rise = 0.8 * e;
    if (e < 2.5) {
        e = 2.5;
        rise = 2;
    }
    // The cached orb works out the same height from its own anchor, so glow and core stay centred
    // on each other only while both use height + rise.
    const double c = y - height - rise;
    const auto owner = [&](double alpha) {
        return isPlayerOwned ? dioramaRGB(1, 0.65, 0.15, alpha) : dioramaRGB(0.95, 0.25, 0.25, alpha);
    };
    // The glow's radius goes from 1.45 to 2.1 times the orb's.
    canvas.fillCircle(QPointF(x, c), (1.45 + 0.65 * p) * e, owner(0.22 + 0.22 * p));
    // The orb's picture depends on the sum of height and rise and not on either alone, so the sum
    // is what the key holds.
    canvas.drawCachedGroup(groupKey("orb", {e, height + rise, isPlayerOwned ? 1.0 : 0.0}), anchor,
                           QRectF(-e - 2, -height - rise - e - 2, 2 * e + 4, 2 * e + 4),
                           [&](DioramaCanvas& g, const QPointF& at) {
                               g.fillCircle(QPointF(at.x(), at.y() - height - rise), e, owner(0.98));
                           });

    const DioramaStroke ring = strokeOf(owner(0.72 + 0.26 * p), 1.25);
    for (int k = 1; k <= tier; ++k) {
        // The rings narrow towards the tip, from 0.94 s for the first to 0.58 s for the third, and
        // breathe by 6 percent either way. Dividing by t + 1 spaces them evenly between foot and
        // tip: at tier 2 they sit at 1/3 and 2/3 of the height. As t is a double this is no
        // integer division, which would give 0 for each ring.
        const double a = (1.12 - 0.18 * k) * s * (0.94 + 0.12 * p);
        canvas.strokeEllipse(
            QRectF(x - a / 2, y - k / (t + 1) * height + 1.4 * std::sin(1.15 * k + beamPulsePhase) - 2, a, 4), ring);
    }
}

void drawBeamEmitter(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx, std::int64_t tier,
                     bool isPlayerOwned, double beamPulsePhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    tier = clampedTier(tier);
    const QPointF anchor = mix(topOuter[5], 0.58, topInner[5], 0.42);
    PopInScale pop(canvas, anchor, structureScale);
    const double x = anchor.x(), y = anchor.y(), t = double(tier);
    const double o = clampTo(radiusPx * (0.13 + 0.02 * t), 6.5, 16);
    const double r = clampTo(radiusPx * (0.22 + 0.05 * t), 12, 28);
    const double c = std::max((0.42 + 0.06 * t) * o, 3.2);
    const double p = 0.5 + 0.5 * std::sin(1.4 * beamPulsePhase);
    // The centre of crystal, glow and halo. For radius 60 at tier 2, r is 19.2 and c about 5.5:
    // the crystal's lower tip is 14 points above the anchor and the pylon ends at 13, so the
    // crystal hovers just over it.
    const double a = y - r;

    // The pylon and the crystal do not move: each drawn once per size and owner, the pulsing glow between them
    // and the halo on top every frame.
    const bool struts = tier >= 2;
    // The pylon's foot goes 1.5 points below the anchor, so the box ends at 3.5 below, leaving the
    // usual margin of 2. Its width and top follow the struts, the outermost parts, also when there
    // are none.
    canvas.drawCachedGroup(groupKey("pylon", {o, r, struts ? 1.0 : 0.0}), anchor,
                           QRectF(-0.75 * o - 2, -0.78 * r - 2, 1.5 * o + 4, 0.78 * r + 5.5),
                           [&](DioramaCanvas& g, const QPointF& at) {
                               const double x = at.x(), y = at.y();
                               const QPointF pylon[4] = {
                                   QPointF(x - 0.62 * o, y + 1.5), QPointF(x - 0.24 * o, y - 0.68 * r),
                                   QPointF(x + 0.24 * o, y - 0.68 * r), QPointF(x + 0.62 * o, y + 1.5)};
                               g.fillPolygon(pylon, dioramaRGB(0.11, 0.14, 0.22));
                               if (struts) {
                                   const DioramaStroke strut = strokeOf(dioramaRGB(0.35, 0.88, 1, 0.78), 1.3);
                                   g.strokeLine(QPointF(x - 0.75 * o, y - 0.25 * r),
                                                QPointF(x - 0.32 * o, y - 0.78 * r), strut);
                                   g.strokeLine(QPointF(x + 0.75 * o, y - 0.25 * r),
                                                QPointF(x + 0.32 * o, y - 0.78 * r), strut);
                               }
                           });
    const auto owner = [&](double alpha) {
        return isPlayerOwned ? dioramaRGB(0.18, 0.95, 1, alpha) : dioramaRGB(1, 0.3, 0.38, alpha);
    };
    // At its largest the glow is 2.2 c in radius. With the upper limits of r 28 and c 9.6 it
    // reaches about 49 points above the anchor, and the 50 that tileTopReach counts on rests on
    // this.
    canvas.fillCircle(QPointF(x, a), (1.55 + 0.65 * p) * c, owner(0.24 + 0.24 * p));
    canvas.drawCachedGroup(groupKey("crystal", {r, c, isPlayerOwned ? 1.0 : 0.0}), anchor,
                           QRectF(-0.85 * c - 2, -r - 1.35 * c - 2, 1.7 * c + 4, 2.3 * c + 4),
                           [&](DioramaCanvas& g, const QPointF& at) {
                               // The crystal's centre again, measured from the group's own point
                               // and hiding the outer `a`.
                               const double x = at.x(), a = at.y() - r;
                               const QPointF crystal[4] = {QPointF(x, a - 1.35 * c), QPointF(x + 0.85 * c, a),
                                                           QPointF(x, a + 0.95 * c), QPointF(x - 0.85 * c, a)};
                               g.fillPolygon(crystal, owner(0.98));
                               g.fillEllipse(QRectF(x - 0.28 * c, a - 0.45 * c, 0.56 * c, 0.56 * c),
                                             dioramaRGB(1, 1, 1, 0.85));
                           });
    if (tier == 3) {
        // A flattened ring around the crystal's middle, its half width going from 1.3 to 1.55 c
        // with the same pulse as the glow.
        const double halo = (1.3 + 0.25 * p) * c;
        canvas.strokeEllipse(QRectF(x - halo, a - 0.55 * halo, 2 * halo, 1.1 * halo),
                             strokeOf(dioramaRGB(0.72, 0.98, 1, 0.85), 1.25));
    }
}

// Base, barrels and muzzles are one cached picture. The phase matters only at tier 3, whose glow
// is drawn over it, so tiers 1 and 2 stand still.
void drawArtilleryBattery(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                          std::int64_t tier, bool isPlayerOwned, double beamPulsePhase, double structureScale) {
    if (!hasSixCorners(topOuter) || !hasSixCorners(topInner)) return;
    tier = clampedTier(tier);
    const QPointF anchor = mix(topOuter[4], 0.58, topInner[4], 0.42);
    PopInScale pop(canvas, anchor, structureScale);
    const double x = anchor.x(), y = anchor.y(), t = double(tier);
    const double l = clampTo(radiusPx * (0.18 + 0.025 * t), 9, 20), b = 0.52 * l;
    const double barrel = clampTo(radiusPx * (0.17 + 0.035 * t), 9, 22);
    const double m = std::max(0.24 * l, 2.6);

    // How far ink goes beyond a barrel's middle line: 0.95 m for the outermost barrel of tier 3, m
    // for half the thickness of barrel or muzzle, and 2 of margin. As m is at least 2.6, it
    // exceeds both (m + 1.2) / 2 and the muzzle's smallest radius of 1.8.
    const double reach = 0.95 * m + m + 2;
    canvas.drawCachedGroup(
        groupKey("battery", {l, barrel, m, double(tier), isPlayerOwned ? 1.0 : 0.0}), anchor,
        QRectF(-0.55 * l - reach, -0.22 * b - 0.88 * barrel - m - 2, 1.1 * l + 0.52 * barrel + 2 * reach,
               0.22 * b + 0.88 * barrel + m + 0.55 * b + 4),
        [&](DioramaCanvas& c, const QPointF& at) {
            const QRectF base(at.x() - 0.55 * l, at.y() - 0.45 * b, 1.1 * l, b);
            c.fillEllipse(base, dioramaRGB(0.2, 0.23, 0.29));
            c.strokeEllipse(base, strokeOf(dioramaRGB(0.52, 0.58, 0.66, 0.88), 1.1));
            // The barrels stand evenly about the middle: one at 0, two at ±0.72 m, or three at
            // ±0.95 m with the middle one keeping its initial 0.
            double offsets[3] = {0, 0, 0};
            int count = 1;
            if (tier == 2) {
                offsets[0] = -0.72 * m;
                offsets[1] = 0.72 * m;
                count = 2;
            } else if (tier == 3) {
                offsets[0] = -0.95 * m;
                offsets[2] = 0.95 * m;
                count = 3;
            }
            // The wide dark line under the narrower light one leaves a rim: with m 4 they are 5.2
            // and 2.6 wide, so 1.3 shows on each side.
            DioramaStroke outer = strokeOf(dioramaRGB(0.14, 0.16, 0.21), m + 1.2).roundCap();
            DioramaStroke inner = strokeOf(dioramaRGB(0.42, 0.47, 0.55, 0.95), std::max(0.65 * m, 1.4)).roundCap();
            const QColor muzzle = isPlayerOwned ? dioramaRGB(1, 0.68, 0.2, 0.95) : dioramaRGB(1, 0.32, 0.34, 0.95);
            for (int i = 0; i < count; ++i) {
                const QPointF from(at.x() + offsets[i], at.y() - 0.22 * b);
                // The barrels share one slope, up and to the right at about 59 degrees. The box
                // allows for the same 0.52 and 0.88, so another slope has to be entered there too.
                const QPointF to(from.x() + 0.52 * barrel, from.y() - 0.88 * barrel);
                c.strokeLine(from, to, outer);
                c.strokeLine(from, to, inner);
                c.fillCircle(to, std::max(0.52 * m, 1.8), muzzle);
            }
        });
    if (tier == 3) {
        const double p = 0.5 + 0.5 * std::sin(beamPulsePhase);
        canvas.fillCircle(QPointF(x, y - 0.18 * b), (0.9 + 0.2 * p) * std::max(0.18 * l, 2.4),
                          dioramaRGB(1, 0.56, 0.16, 0.85));
    }
}

void drawStructureProp(DioramaCanvas& canvas, const HexTile& tile, Polygon topOuter, Polygon topInner,
                       const QPointF& center, double radiusPx, bool isPlayerOwned, bool isRivalOwned,
                       const StructurePropPhases& phases, double structureScale) {
    // Stricter than the figures' own check: exactly six corners are wanted. Written as a negated
    // comparison, the radius test also turns away NaN.
    if (topOuter.size() != 6 || topInner.size() != 6 || !(radiusPx >= 18)) return;
    // The home base comes first, so an improvement on the same tile is not drawn.
    if (tile.isHomeBase)
        return drawHomeBaseCitadel(canvas, topOuter, topInner, center, isRivalOwned, phases.ambientPhase,
                                   structureScale);
    if (!tile.improvement) return;
    // Every figure but the trading post takes one phase; each clamps the tier itself.
    using Figure = void (*)(DioramaCanvas&, Polygon, Polygon, double, std::int64_t, bool, double, double);
    // The four figures share one signature, which lets a plain function pointer choose among them.
    // Phase and scale are neighbouring doubles, so swapping them would still compile.
    const auto figure = [&](Figure draw, double phase) {
        draw(canvas, topOuter, topInner, radiusPx, tile.structureTier, isPlayerOwned, phase, structureScale);
    };
    switch (*tile.improvement) {
    case RegionalImprovement::market:
        return drawTradingPost(canvas, topOuter, topInner, radiusPx, tile.structureTier, isPlayerOwned,
                               phases.ambientPhase, phases.beamPulsePhase, structureScale);
    case RegionalImprovement::spring: return figure(drawSpringFountain, phases.waterRipplePhase);
    case RegionalImprovement::siphon: return figure(drawSiphonOutpost, phases.beamPulsePhase);
    case RegionalImprovement::beam: return figure(drawBeamEmitter, phases.beamPulsePhase);
    case RegionalImprovement::artillery: return figure(drawArtilleryBattery, phases.beamPulsePhase);
    }
}

}  // namespace tessavo::TactileDiorama3DRenderer
