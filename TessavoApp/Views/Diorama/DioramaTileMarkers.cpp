// Marks on a hex top: a public landmark's monument, a siege cordon, the ranged-attack reticle and the
// ready ticks of a ranged structure.
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"
#include "Views/Map/HexBoardDecorations.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

// Every category draws the same monument.
void drawPublicLandmark(DioramaCanvas& canvas, const LandmarkInfo& /*landmark*/, const QPointF& center,
                        double radiusPx) {
    // tileTopReach repeats this limit and the size formulas below; a change here has to be made
    // there as well.
    if (!(radiusPx >= 20)) return;
    DioramaCanvasSaver saver(canvas);
    const double w = clampTo(0.22 * radiusPx, 12, 24), e = clampTo(0.18 * radiusPx, 10, 20);
    // The line between the monument's parts, 0.15 of the radius above the centre: the plinth goes
    // down from it and the columns go up.
    const double cx = center.x(), base = center.y() - 0.15 * radiusPx;
    canvas.fillRect(QRectF(cx - 0.6 * w, base, 1.2 * w, 0.35 * e), dioramaRGB(0.86, 0.74, 0.42, 0.95));
    const double columnWidth = std::max(0.08 * w, 1.5);
    // The columns' left edges are 0.3 w apart. With w 20 they are at -9, -3, 3 and 9 from the
    // centre, and the last ends at 10.6, within the plinth's 12.
    for (int k = 0; k < 4; ++k)
        canvas.fillRect(QRectF(cx - 0.45 * w + k * 0.3 * w, base - 0.65 * e, columnWidth, 0.65 * e),
                        dioramaRGB(0.96, 0.9, 0.7, 0.98));
    const double eaves = base - 0.65 * e;
    // A quadratic curve rises half as high as its control point, so the roof's top is 0.3 e above
    // the eaves although the point is at 0.6 e.
    canvas.fillQuadCurve(QPointF(cx - 0.55 * w, eaves), QPointF(cx, eaves - 0.6 * e), QPointF(cx + 0.55 * w, eaves),
                         dioramaRGB(1, 0.84, 0.2, 0.98));
    // The halo is the monument's widest and highest part: 0.7 w to each side and 1.05 e above
    // `base`. Those are the figures tileTopReach uses.
    canvas.strokeEllipse(QRectF(cx - 0.7 * w, eaves - 0.4 * e, 1.4 * w, 1.2 * e),
                         strokeOf(dioramaRGB(1, 0.88, 0.3, 0.55), 1.5));
}

// Two strokes on the same closed outline, a wide faint glow and then dashes half as wide over it:
// at radius 60 they are 6 and 3 wide. Both brighten with one pulse.
void drawSiegeCordon(DioramaCanvas& canvas, Polygon topOuter, double radiusPx, double beamPulsePhase) {
    if (topOuter.empty()) return;
    DioramaCanvasSaver saver(canvas);
    const double p = 0.5 + 0.5 * std::sin(1.8 * beamPulsePhase);
    // The round joins keep the corners within half the pen's width of the outline. tileTopReach
    // reckons with that half width, and mitred corners would go beyond it.
    DioramaStroke glow =
        strokeOf(dioramaRGB(0.98, 0.18, 0.25, 0.22 + 0.22 * p), std::max(0.1 * radiusPx, 4.0)).roundJoin();
    canvas.strokePolyline(topOuter, true, glow);
    DioramaStroke dashes =
        strokeOf(dioramaRGB(0.95, 0.22, 0.28, 0.65 + 0.32 * p), std::max(0.05 * radiusPx, 2.0)).roundJoin();
    // The growing phase shifts the pattern's offset, which makes the dashes travel along the
    // outline. One pattern is 9 long, so it looks the same again after a phase step of 1.8.
    dashes.dashed(5, 4, -5 * beamPulsePhase);
    canvas.strokePolyline(topOuter, true, dashes);
}

// A tile that is both source and target takes the source's steady colour but still gets the
// target's moving dashes and cross.
void drawRangedTargetReticle(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, const QPointF& center,
                             double radiusPx, bool isSource, bool isTarget, std::optional<RangedAttackKind> kind,
                             double ambientPhase) {
    if (topOuter.size() != 6 || !(isSource || isTarget)) return;
    DioramaCanvasSaver saver(canvas);
    // Runs from 0.1 to 1, so the pulsing colours dim without vanishing: the beam's opacity stays
    // between about 0.68 and 0.97.
    const double q = 0.55 + 0.45 * std::sin(3.8 * ambientPhase);
    // An empty `kind` equals neither beam kind and so ends at the last colour, as do the remaining
    // kinds.
    const QColor color = isSource ? dioramaRGB(0.22, 0.74, 0.97, 0.85)
                         : kind == RangedAttackKind::directionalBeam ? dioramaRGB(0.22, 0.74, 0.97, 0.65 + 0.32 * q)
                         : kind == RangedAttackKind::directionalBeamExplode
                             ? dioramaRGB(0.98, 0.45, 0.09, 0.7 + 0.28 * q)
                             : dioramaRGB(0.94, 0.27, 0.27, 0.7 + 0.28 * q);
    if (!topInner.empty()) {
        DioramaStroke outline = strokeOf(color, std::max(0.045 * radiusPx, 1.8));
        if (isTarget) outline.dashed(6, 4, -12 * ambientPhase);
        canvas.strokePolyline(topInner, true, outline);
    }
    if (isTarget && radiusPx >= 16) {
        const DioramaStroke cross = strokeOf(color, 1.6);
        const double t = clampTo(0.22 * radiusPx, 5.5, 14);
        canvas.strokeEllipse(QRectF(center.x() - t, center.y() - t, 2 * t, 2 * t), cross);
        // The ticks cross the ring instead of starting at it: with t 10 they run from 5.5 to 13.5
        // from the centre.
        const double near = 0.55 * t, far = 1.35 * t;
        const QLineF ticks[4] = {QLineF(center.x() - far, center.y(), center.x() - near, center.y()),
                                 QLineF(center.x() + near, center.y(), center.x() + far, center.y()),
                                 QLineF(center.x(), center.y() - far, center.x(), center.y() - near),
                                 QLineF(center.x(), center.y() + near, center.x(), center.y() + far)};
        canvas.strokeSegments(ticks, cross);
    }
}

void drawRangedReadyTicks(DioramaCanvas& canvas, Polygon topOuter, Polygon topInner, double radiusPx,
                          bool hasMortar) {
    if (!(radiusPx >= 22) || topOuter.size() != 6 || topInner.size() != 6) return;
    DioramaCanvasSaver saver(canvas);
    DioramaStroke tick = strokeOf(hasMortar ? dioramaRGB(0.94, 0.27, 0.27, 0.88) : dioramaRGB(0.98, 0.45, 0.09, 0.88),
                                  std::max(0.036 * radiusPx, 1.5))
                             .roundCap();
    for (int i = 0; i < 3; ++i) {
        // The step from the inner to the outer corner. The tick covers its part from 35 to 82
        // percent, so on a step of 10 it runs from 3.5 to 8.2 and keeps off both outlines, apart
        // from the round caps. Only corners 0 to 2 get one.
        const QPointF across = topOuter[i] - topInner[i];
        canvas.strokeLine(topInner[i] + 0.35 * across, topInner[i] + 0.82 * across, tick);
    }
}

// Unites, for each mark that is set, a rectangle that holds whatever the mark can draw. It repeats
// the drawing functions' sizes and errs on the large side, so a mark that grows must be enlarged
// here too.
QRectF tileTopReach(Polygon topOuter, Polygon topInner, const QPointF& center, double radiusPx, double structureScale,
                    const TileTopMarks& marks) {
    // A radius that is not finite counts as 0: the landmark drops out and the pens fall back to
    // their smallest widths, so no NaN gets into the rectangle.
    const double r = std::isfinite(radiusPx) ? std::max(radiusPx, 0.0) : 0.0;
    const QRectF outer = boundsWith(topOuter, center), inner = boundsWith(topInner, center);
    // Has no size, and Qt ignores such a null rectangle in a union, so the first mark's rectangle
    // simply replaces it. With no marks set this is the result.
    QRectF reach(center, center);
    if (marks.structure) {
        // Every figure stands on an anchor within the tops, its sizes clamped in points: at most 24 to the left,
        // 34 to the right, 50 up (the beam emitter's glow) and 8 down of it, scaled about the anchor by the pop-in.
        const QRectF anchors = outer | inner;
        const double s = std::isfinite(structureScale) ? std::max(structureScale, 0.0) : 1.0;
        // Above scale 1 the tops themselves can grow, since the citadel's band is scaled about the
        // centre. At scale 1.2 and a width of 100 the left side moves out by 28 × 1.2 + 20 = 53.6;
        // at 0.5 the extra is 0 and only 14 remains.
        const double grow = std::max(s - 1, 0.0);
        reach |= anchors.adjusted(-28 * s - grow * anchors.width(), -54 * s - grow * anchors.height(),
                                  38 * s + grow * anchors.width(), 12 * s + grow * anchors.height());
    }
    if (marks.landmark && r >= 20) {
        const double w = clampTo(0.22 * r, 12, 24), e = clampTo(0.18 * r, 10, 20);
        // The same base line as in drawPublicLandmark. The top comes from the halo and the bottom
        // from the plinth, each with 2 points to spare.
        const double base = center.y() - 0.15 * r;
        reach |= QRectF(QPointF(center.x() - 0.7 * w - 2, base - 1.05 * e - 2),
                        QPointF(center.x() + 0.7 * w + 2, base + 0.35 * e + 2));
    }
    if (marks.siegeCordon && !topOuter.empty()) {
        // Half the glow's pen and 2 points of margin: 5 at radius 60. The dashes are thinner and
        // lie within it.
        const double half = std::max(0.1 * r, 4.0) / 2 + 2;
        reach |= outer.adjusted(-half, -half, half, half);
    }
    if (marks.biomeProps && topOuter.size() == 6 && r >= biomePropMinimumRadius)
        reach |= biomePropsReach(topOuter, center, r);
    if (marks.reticle && topOuter.size() == 6) {
        // A mitred corner reaches up to twice the pen's width.
        const double miter = 2 * std::max(0.045 * r, 1.8) + 2;
        reach |= inner.adjusted(-miter, -miter, miter, miter);
        // The cross's outer tick ends, with 3 points for pen and soft edge. They are counted for a
        // source or a small hex too, where no cross is drawn.
        const double far = 1.35 * clampTo(0.22 * r, 5.5, 14) + 3;
        reach |= QRectF(center - QPointF(far, far), center + QPointF(far, far));
    }
    return reach;
}

}  // namespace tessavo::TactileDiorama3DRenderer
