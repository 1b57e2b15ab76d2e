// Raider camps and patrols as figures: tents in a ring of stakes with a campfire, and hopping armed scouts.
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/TactileDiorama3DRenderer.h"

namespace tessavo::TactileDiorama3DRenderer {

using namespace diorama_support;

namespace {

// Draws each raider figure back to front from flat shapes, with later shapes covering earlier
// ones, so the order of the calls is part of the picture. Both entry points get their size from
// effectiveRadius, draw nothing when it returns none, and turn it into one clamped factor that
// scales the offsets. Movement comes only from the phase passed in, so the same arguments repeat
// the same pose. A strength of 3 or more adds a smaller second tent or scout, drawn before the
// main one so that it stands behind.
const QColor darkColor = dioramaRGB(0.11, 0.12, 0.15, 0.98);
const QColor ironColor = dioramaRGB(0.173, 0.184, 0.212, 0.98);
const QColor slateColor = dioramaRGB(0.27, 0.29, 0.34, 0.98);
const QColor steelColor = dioramaRGB(0.28, 0.3, 0.35, 0.98);
const QColor emberColor = dioramaRGB(1, 0.353, 0.212, 0.98);
const QColor crimsonColor = dioramaRGB(0.902, 0.224, 0.275, 0.96);
const QColor flameColor = dioramaRGB(1, 0.78, 0.26, 0.98);

// The figure's radius: the hex radius times the zoom, the zoom counted as at least 0.35; none below 12.
std::optional<double> effectiveRadius(double hexRadius, double zoomScale) {
    // A NaN zoom also fails the comparison and counts as 0.35. A hex radius of 36 at zoom 0.2
    // gives 12.6 and is drawn; a radius of 30 gives 10.5 and is not.
    const double r = hexRadius * (zoomScale >= 0.35 ? zoomScale : 0.35);
    if (!(r >= 12) || !std::isfinite(r)) return std::nullopt;
    return r;
}

// x is the middle and b the ground line. The front corners lie below b and the side corners
// slightly above it, which gives the base its depth, and the faces darken from left to right. The
// hem is left open because the back edge is hidden.
void drawTent(DioramaCanvas& canvas, double x, double b, double w, double h, const QColor& hem) {
    const QPointF apex(x, b - h), left(x - 0.52 * w, b - 0.08 * h), frontLeft(x - 0.2 * w, b + 0.14 * h),
        frontRight(x + 0.22 * w, b + 0.14 * h), right(x + 0.52 * w, b - 0.08 * h);
    const QPointF leftFace[3] = {apex, left, frontLeft};
    const QPointF frontFace[3] = {apex, frontLeft, frontRight};
    const QPointF rightFace[3] = {apex, frontRight, right};
    canvas.fillPolygon(leftFace, slateColor);
    canvas.fillPolygon(frontFace, ironColor);
    canvas.fillPolygon(rightFace, darkColor);
    DioramaStroke hemLine = strokeOf(hem, std::max(0.07 * w, 1.0)).roundJoin();
    const QPointF hemPoints[4] = {left, frontLeft, frontRight, right};
    canvas.strokePolyline(hemPoints, false, hemLine);
}

// Leaves its colours, widths and round caps to the patrol's saved state.
void drawSingleRaiderScout(DioramaCanvas& canvas, const QPointF& origin, double s, double b) {
    const double ox = origin.x(), oy = origin.y();
    // The absolute sine gives two hops per full turn of the phase, with the feet on the ground at
    // each multiple of pi.
    const double hop = std::abs(std::sin(b));
    // At the top of a hop the figure is 3.2 s up and its shadow shrinks to 0.86 of its size. The
    // pennant swings at 1.5 times the phase, so it does not move in step with the hops.
    const double lift = 3.2 * s * hop, q = 1 - 0.14 * hop, v = 1.8 * s * std::sin(1.5 * b);

    canvas.strokeEllipse(ellipseAround(ox, oy + 1.5 * s, 11.2 * s, 6.6 * s),
                         strokeOf(dioramaRGB(0.902, 0.224, 0.275, 0.48), std::max(1.4 * s, 1.0)));
    canvas.fillEllipse(ellipseAround(ox, oy + 1.8 * s, 8.4 * s * q, 4.8 * s * q), dioramaRGB(0.03, 0.03, 0.05, 0.52));
    QPointF plate[6];
    for (int i = 0; i < 6; ++i) {
        // Corners at 30, 90, 150 degrees and so on put one point at the top and one at the bottom;
        // the factor 0.58 flattens the plate to lie on the ground.
        const double t = (30 + 60 * i) * pi / 180;
        plate[i] = QPointF(ox + 7.4 * s * std::cos(t), oy + 0.58 * 7.4 * s * std::sin(t));
    }
    canvas.fillPolygon(plate, ironColor);
    canvas.strokePolyline(plate, true, strokeOf(emberColor, std::max(1.15 * s, 0.9)));

    // The body, weapon and pennant hang from this height and hop together, while the ring, shadow
    // and plate above use oy and stay down.
    const double y = oy - 1.5 * s - lift;
    // The two halves share the edge at ox; the lighter left and darker right make the flat shapes
    // look solid.
    const QPointF leftBody[4] = {QPointF(ox - 4.8 * s, y), QPointF(ox - 5.6 * s, y - 9.5 * s), QPointF(ox, y - 10.6 * s),
                                 QPointF(ox, y + s)};
    const QPointF rightBody[4] = {QPointF(ox + 4.8 * s, y), QPointF(ox + 5.6 * s, y - 9.5 * s),
                                  QPointF(ox, y - 10.6 * s), QPointF(ox, y + s)};
    canvas.fillPolygon(leftBody, steelColor);
    canvas.fillPolygon(rightBody, darkColor);
    const QPointF leftGuard[3] = {QPointF(ox - 6.8 * s, y - 8.4 * s), QPointF(ox - 4.2 * s, y - 11.4 * s),
                                  QPointF(ox - 1.2 * s, y - 9.2 * s)};
    const QPointF rightGuard[3] = {QPointF(ox + 6.8 * s, y - 8.4 * s), QPointF(ox + 4.2 * s, y - 11.4 * s),
                                   QPointF(ox + 1.2 * s, y - 9.2 * s)};
    canvas.fillPolygon(leftGuard, crimsonColor);
    canvas.fillPolygon(rightGuard, crimsonColor);
    const QPointF helmet[5] = {QPointF(ox - 3.6 * s, y - 10.4 * s), QPointF(ox - 3 * s, y - 15 * s),
                               QPointF(ox, y - 16.4 * s), QPointF(ox + 3 * s, y - 15 * s),
                               QPointF(ox + 3.6 * s, y - 10.4 * s)};
    canvas.fillPolygon(helmet, ironColor);
    canvas.strokePolyline(helmet, true, strokeOf(darkColor, 0.75 * s));

    DioramaStroke steel = strokeOf(steelColor, std::max(1.3 * s, 1.0)).roundCap();
    canvas.strokeLine(QPointF(ox - 2.6 * s, y - 14.6 * s), QPointF(ox - 5.2 * s, y - 18.4 * s), steel);
    canvas.strokeLine(QPointF(ox + 2.6 * s, y - 14.6 * s), QPointF(ox + 5.2 * s, y - 18.4 * s), steel);
    DioramaStroke visor = strokeOf(emberColor, std::max(1.7 * s, 1.2)).roundCap();
    canvas.strokeLine(QPointF(ox - 2.4 * s, y - 12.8 * s), QPointF(ox + 2.4 * s, y - 12.8 * s), visor);
    canvas.strokeLine(QPointF(ox + 4.4 * s, y - 1.5 * s), QPointF(ox + 7.4 * s, y - 20 * s), steel);
    const QPointF head[3] = {QPointF(ox + 7.9 * s, y - 23.2 * s), QPointF(ox + 5.9 * s, y - 19.4 * s),
                             QPointF(ox + 9.2 * s, y - 19.2 * s)};
    canvas.fillPolygon(head, dioramaRGB(0.78, 0.82, 0.88, 0.98));
    // Only the free tip takes the swing. The other two points stay beside the shaft, so the
    // pennant does not come loose.
    const QPointF pennant[3] = {QPointF(ox + 7.2 * s, y - 18.6 * s), QPointF(ox + 13.8 * s, y - 17 * s + 0.5 * v),
                                QPointF(ox + 6.9 * s, y - 14.8 * s)};
    canvas.fillPolygon(pennant, emberColor);
}

}  // namespace

void drawRaiderCamp(DioramaCanvas& canvas, const QPointF& center, double hexRadius, std::int64_t strengthHX,
                    double emberPhase, double zoomScale) {
    const auto r = effectiveRadius(hexRadius, zoomScale);
    if (!r) return;
    // The factor is 1 at a radius of 36. The smallest accepted radius, 12, would give 0.33 and is
    // raised to 0.48, and beyond 48.6 the camp stops growing.
    const double k = clampTo(*r / 36, 0.48, 1.35);
    const double cx = center.x(), cy = center.y(), e = emberPhase;
    // p pulses between 0 and 1 and drives the fire and the ring of light; w sways either side of 0
    // and moves the banner and the flame tip.
    const double p = 0.5 + 0.5 * std::sin(2.4 * e), w = 2.2 * k * std::sin(1.9 * e);
    DioramaCanvasSaver saver(canvas);

    canvas.fillEllipse(ellipseAround(cx, cy + 2.5 * k, 18 * k, 11 * k), dioramaRGB(0.06, 0.06, 0.08, 0.56));
    canvas.strokeEllipse(ellipseAround(cx, cy + 2 * k, 18.9 * k, 11.55 * k),
                         strokeOf(dioramaRGB(1, 0.353, 0.212, 0.28 + 0.24 * p), std::max(1.5 * k, 1.0)));
    // Six stakes stand on a flattened ellipse, their tips leaning outwards from the centre. They
    // are drawn before the tents, which therefore cover them wherever they overlap.
    for (int i = 0; i < 6; ++i) {
        const double a = 0.28 + i * pi / 3;
        const double x = cx + 14.5 * k * std::cos(a), y = cy + 1.5 * k + 8.6 * k * std::sin(a);
        const QPointF stake[3] = {QPointF(x - 1.4 * k, y), QPointF(x + 3.2 * k * std::cos(a), y - 5.2 * k),
                                  QPointF(x + 1.4 * k, y)};
        canvas.fillPolygon(stake, i % 2 == 0 ? slateColor : darkColor);
    }

    double x = cx;
    if (strengthHX >= 3) {
        drawTent(canvas, cx - 10.5 * k, cy - 1.2 * k, 11 * k, 11.5 * k, crimsonColor);
        // The main tent moves right to make room for the side tent. Everything attached to it
        // below uses x, not cx.
        x += 2.5 * k;
    }
    const double b = cy + k, tw = 18.5 * k, th = 17.5 * k;
    drawTent(canvas, x, b, tw, th, emberColor);
    // Height of the main tent's apex, where the poles cross and the banner pole starts.
    const double ay = b - th;

    const QPointF door[3] = {QPointF(x, b - 0.42 * th), QPointF(x - 0.11 * tw, b + 0.12 * th),
                             QPointF(x + 0.11 * tw, b + 0.12 * th)};
    canvas.fillPolygon(door, dioramaRGB(0.06, 0.05, 0.07, 0.96));
    // The glow is a smaller triangle inside the door, so a dark rim of the door remains around it.
    const QPointF glow[3] = {QPointF(x, b - 0.28 * th), QPointF(x - 0.055 * tw, b + 0.08 * th),
                             QPointF(x + 0.055 * tw, b + 0.08 * th)};
    canvas.fillPolygon(glow, emberColor);

    DioramaStroke poles = strokeOf(slateColor, std::max(1.4 * k, 1.0)).roundCap();
    canvas.strokeLine(QPointF(x - 3.6 * k, ay - 3.2 * k), QPointF(x + 2.4 * k, ay + 2 * k), poles);
    canvas.strokeLine(QPointF(x + 3.6 * k, ay - 3.2 * k), QPointF(x - 2.4 * k, ay + 2 * k), poles);
    const QPointF pole(x + 0.5 * k, ay - 9.5 * k);
    DioramaStroke bannerPole = strokeOf(darkColor, std::max(1.3 * k, 1.0)).roundCap();
    canvas.strokeLine(QPointF(x, ay), pole, bannerPole);
    const double px = pole.x(), py = pole.y();
    // The first and last points are fixed to the pole. The three outer ones take different shares
    // of w, so the cloth ripples instead of shifting as a whole.
    const QPointF banner[5] = {pole, QPointF(px + 8.5 * k, py + 1.2 * k + 0.5 * w),
                               QPointF(px + 5.8 * k, py + 2.8 * k + 0.35 * w),
                               QPointF(px + 8.8 * k, py + 4.4 * k + 0.6 * w), QPointF(px, py + 4.8 * k)};
    canvas.fillPolygon(banner, crimsonColor);

    // The fire is placed from cx, so it stays put when the main tent shifts, and it is drawn last
    // to stand in front.
    const double fx = cx - 3 * k, fy = cy + 6.5 * k;
    const double g = (5.2 + 1.8 * p) * k;
    canvas.fillEllipse(ellipseAround(fx, fy, g, 0.65 * g), dioramaRGB(1, 0.353, 0.212, 0.32 + 0.22 * p));
    canvas.fillEllipse(QRectF(fx - 3.4 * k, fy - 1.6 * k, 6.8 * k, 3.4 * k), darkColor);
    // The flame's height runs from 5.5 k to 7.9 k with the pulse.
    const double flame = (5.5 + 2.4 * p) * k;
    const QPointF outer[3] = {QPointF(fx - 2.2 * k, fy), QPointF(fx + 0.22 * w, fy - flame), QPointF(fx + 2.2 * k, fy)};
    canvas.fillPolygon(outer, emberColor);
    const QPointF inner[3] = {QPointF(fx - 1.1 * k, fy), QPointF(fx, fy - 0.62 * flame), QPointF(fx + 1.1 * k, fy)};
    canvas.fillPolygon(inner, flameColor);
    for (int j = 0; j < 2; ++j) {
        // Two sparks half a cycle apart: at e = 1 they are at 0.35 and 0.85 of their climb. Their
        // opacity reaches 0 as u nears 1, so the jump back to the fire is not seen.
        const double u = fract(0.35 * e + 0.5 * j);
        canvas.fillCircle(QPointF(fx + 2.4 * k * std::sin(e + 2.5 * j), fy - 3 * k - 10.5 * k * u),
                          std::max(1.35 * k * (1 - 0.5 * u), 0.8), dioramaRGB(1, 0.62, 0.22, 0.92 * (1 - u)));
    }
}

void drawRaiderPatrol(DioramaCanvas& canvas, const QPointF& center, double hexRadius, std::int64_t strengthHX,
                      double bobPhase, double zoomScale) {
    const auto r = effectiveRadius(hexRadius, zoomScale);
    if (!r) return;
    // Patrols use 34 as the radius for factor 1, unlike the camp's 36, and have limits of their
    // own.
    const double s = clampTo(*r / 34, 0.5, 1.32);
    DioramaCanvasSaver saver(canvas);
    double shift = 0;
    if (strengthHX >= 3) {
        // The companion stands up and to the left at 0.78 of the size. Its phase is 1.4 ahead, so
        // the two do not hop in unison.
        drawSingleRaiderScout(canvas, QPointF(center.x() - 8.5 * s, center.y() - 3.5 * s), 0.78 * s, bobPhase + 1.4);
        shift = 2.8 * s;
    }
    // The leader comes last to overlap the companion, and moves right only when there is one.
    drawSingleRaiderScout(canvas, QPointF(center.x() + shift, center.y() + s), s, bobPhase);
}

}  // namespace tessavo::TactileDiorama3DRenderer
