/*
 * Computes the shapes and numbers behind the map's tactical hints, in coordinates where y grows
 * downwards. An arc between two points is bent upwards, given an arrow head and flattened to a
 * polyline, the form that the dash and ribbon helpers take. Pills are lifted clear of tiles in
 * front of them, and a leader is wanted once a lifted pill stands well above its anchor. The
 * damage functions yield the amounts that the capture test and the pill text take. Nothing here
 * keeps state between calls.
 */
#include "Views/Map/TacticalOverlayGeometry.h"

#include <algorithm>
#include <cmath>

namespace tessavo::TacticalOverlayGeometry {

namespace {

double length(const QPointF& v) { return std::hypot(v.x(), v.y()); }

HexPoint2D hp(const QPointF& p) { return {p.x(), p.y()}; }

bool insideOrNear(const QPointF& p, const std::vector<HexPoint2D>& polygon, double margin) {
    return HexPolygon2D::contains(hp(p), polygon) || HexPolygon2D::distanceToBoundary(hp(p), polygon) <= margin;
}

}  // namespace

// Quadratic Bézier: t = 0 gives start and t = 1 gives end, while the control point only pulls the
// curve and is generally not on it.
QPointF Arch::pointAt(double t) const {
    const double u = 1 - t;
    return u * u * start + 2 * t * u * control + t * t * end;
}

// `length` must be the non-zero distance between the points, as it scales the direction to a unit
// vector. The control point sits `lift` above the higher end, so between level ends the curve
// itself rises by only half of `lift`.
Arch archBetween(const QPointF& from, const QPointF& to, double length, double startInset, double endInset,
                 double lift) {
    const QPointF u = (to - from) / length;
    const QPointF start = from + startInset * u, end = to - endInset * u;
    return {start, end, QPointF((start.x() + end.x()) / 2, std::min(start.y(), end.y()) - lift)};
}

// Gives segments + 1 points, both ends included; `segments` must be at least 1 because it is the
// divisor.
std::vector<QPointF> TacticalArc::polyline(int segments) const {
    std::vector<QPointF> points;
    points.reserve(std::size_t(segments) + 1);
    for (int i = 0; i <= segments; ++i) points.push_back(pointAt(double(i) / segments));
    return points;
}

std::optional<TacticalArc> tacticalArc(const QPointF& from, const QPointF& to, double lift, double headLength,
                                       double headHalfWidth) {
    const double len = length(to - from);
    // Written as a negation so that a NaN length is turned away as well.
    if (!(len > 12)) return std::nullopt;
    TacticalArc arc;
    // The insets grow with the distance up to a cap: 100 apart gives 14 and 16, 50 apart gives 9
    // and 11. Together they take at most 40% of the length, so start stays before end.
    static_cast<Arch&>(arc) = archBetween(from, to, len, std::min(0.18 * len, 14.0), std::min(0.22 * len, 16.0), lift);
    const QPointF heading = arc.end - arc.control;
    // A quadratic curve arrives along the line from control to end, so the head points that way;
    // the floor avoids dividing by zero.
    const QPointF v = heading / std::max(length(heading), 0.00001);
    arc.tip = arc.end + 2 * v;
    const QPointF base = arc.tip - headLength * v;
    const QPointF n(-v.y(), v.x());
    arc.headLeft = base + headHalfWidth * n;
    arc.headRight = base - headHalfWidth * n;
    return arc;
}

// Walks the line once, carrying the pattern position `at` across corners, so a dash may bend and
// keeps the corner points. With on 6, off 4 and phase 0, a straight line of length 20 gives dashes
// 0–6 and 10–16; the one starting at 20 has a single point and is dropped.
std::vector<std::vector<QPointF>> dashed(const std::vector<QPointF>& polyline, double on, double off, double phase) {
    std::vector<std::vector<QPointF>> dashes;
    const double period = on + off;
    if (polyline.size() < 2 || !(on > 0) || !(period > 0)) return dashes;
    // Where in the pattern the line starts, in [0, period).
    double at = std::fmod(phase, period);
    // fmod keeps the sign of the phase: -3 with a period of 10 becomes 7, inside the gap when `on`
    // is 6.
    if (at < 0) at += period;
    std::vector<QPointF> current;
    if (at < on) current.push_back(polyline.front());
    for (std::size_t i = 1; i < polyline.size(); ++i) {
        const QPointF a = polyline[i - 1], b = polyline[i];
        const double segment = length(b - a);
        double done = 0;
        while (done < segment) {
            const bool drawing = at < on;
            const double boundary = drawing ? on : period;
            const double step = std::min(boundary - at, segment - done);
            done += step;
            at += step;
            const QPointF p = a + (b - a) * (segment > 0 ? done / segment : 1);
            if (drawing) current.push_back(p);
            // The tolerance lets a sum that rounding left just short of the boundary count as
            // having reached it.
            if (at >= boundary - 1e-9) {
                if (drawing) {
                    if (current.size() >= 2) dashes.push_back(std::move(current));
                    current.clear();
                } else {
                    at = 0;
                    current = {p};
                }
            }
        }
    }
    if (current.size() >= 2) dashes.push_back(std::move(current));
    return dashes;
}

// Goes along one side and back along the other, giving a closed outline of 2n points. For (0,0) to
// (10,0) with width 4 it is (0,2), (10,2), (10,-2), (0,-2).
std::vector<QPointF> ribbon(const std::vector<QPointF>& polyline, double width) {
    const std::size_t n = polyline.size();
    std::vector<QPointF> outline;
    if (n < 2) return outline;
    const double half = width / 2;
    std::vector<QPointF> normals(n);
    for (std::size_t i = 0; i < n; ++i) {
        // The mean of the neighbouring pieces' directions: a mitre-free joint, right for gentle curves.
        const QPointF d = polyline[std::min(i + 1, n - 1)] - polyline[i == 0 ? 0 : i - 1];
        const double size = std::max(length(d), 1e-9);
        normals[i] = QPointF(-d.y() / size, d.x() / size);
    }
    outline.reserve(2 * n);
    for (std::size_t i = 0; i < n; ++i) outline.push_back(polyline[i] + normals[i] * half);
    for (std::size_t i = n; i-- > 0;) outline.push_back(polyline[i] - normals[i] * half);
    return outline;
}

// Only tiles whose centre is lower on screen than the pill's own tile can push it. The height only
// ever moves up, and each later occluder is tested against the height reached so far.
double clearPillCenterY(const QPointF& anchor, double startY, double halfWidth, double halfHeight,
                        const HexCoordinate& own, double ownCenterY, const std::vector<ForegroundOccluder>& occluders) {
    double h = startY;
    const double margin = halfHeight + 4;
    for (const auto& occluder : occluders) {
        if (occluder.coord == own || !(occluder.centerY > ownCenterY) || occluder.topPoly2D.empty()) continue;
        // Most tiles lie far from the pill: its three probe points span x ± 0.55 hw and y .. y + hh/2, and none
        // can come within the margin of a top whose bounds, grown by the margin, they miss.
        double minX = occluder.topPoly2D.front().x, maxX = minX, minY = occluder.topPoly2D.front().y, maxY = minY;
        for (const auto& p : occluder.topPoly2D) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
        if (anchor.x() + 0.55 * halfWidth < minX - margin || anchor.x() - 0.55 * halfWidth > maxX + margin ||
            h > maxY + margin || h + halfHeight / 2 < minY - margin)
            continue;
        const QPointF middle(anchor.x(), h);
        const QPointF left(anchor.x() - 0.55 * halfWidth, h + halfHeight / 2);
        const QPointF right(anchor.x() + 0.55 * halfWidth, h + halfHeight / 2);
        // A hit puts the pill's lower edge 8 above the occluder's top: topMinY 200 and halfHeight
        // 10 give a centre of 182 and an edge at 192.
        if (insideOrNear(middle, occluder.topPoly2D, margin) || insideOrNear(left, occluder.topPoly2D, margin) ||
            insideOrNear(right, occluder.topPoly2D, margin))
            h = std::min(h, occluder.topMinY - halfHeight - 8);
    }
    return h;
}

// The exact comparison works because an unobstructed pill gets startY back unchanged.
bool needsLeader(const QPointF& anchor, double startY, double centerY, double halfHeight) {
    return centerY != startY && anchor.y() - (centerY + halfHeight) > 4;
}

// A pointer at exactly (0, 0) cancels before any geometry is looked at.
bool isCancelPoint(const QPointF& pointer, const QPointF& sourceTop, const std::vector<HexPoint2D>& sourceTopPolygon) {
    if (pointer.x() == 0 && pointer.y() == 0) return true;
    if (insideOrNear(pointer, sourceTopPolygon, 4)) return true;
    return length(pointer - sourceTop) <= 18;
}

// An attack of 7 against 4 deals 5. Without the upper hand, half the committed HX counts, rounded
// down but at least 1: 5 committed deals 2.
std::int64_t mortarDamage(std::int64_t attack, std::int64_t defense, std::int64_t committedHX) {
    if (attack > defense) return attack - defense + 2;
    return committedHX >= 2 ? committedHX / 2 : 1;
}

// The first step is free and each further one costs a point, down to 1: attack 5 at distance 3
// deals 3.
std::int64_t beamDamage(std::int64_t attack, std::int64_t hexDistance) {
    return std::max<std::int64_t>(attack - std::max<std::int64_t>(hexDistance - 1, 0), 1);
}

// Damage equal to the remaining HX is enough to capture, but a home base is never captured.
bool isCapture(bool isHomeBase, std::int64_t targetHX, std::int64_t damage) {
    return !isHomeBase && targetHX - damage <= 0;
}

std::string rangedPillText(RangedAttackKind kind, std::int64_t damage, bool capture) {
    // The plain beam's mark tells it apart from the mortar's comet and the exploding beam's blast.
    const char* symbol = kind == RangedAttackKind::mortar                  ? "☄️"
                         : kind == RangedAttackKind::directionalBeamExplode ? "💥"
                                                                            : "⚡️";
    if (capture) return std::string(symbol) + " Capture";
    return std::string(symbol) + " -" + std::to_string(damage) + " HX";
}

// The pill sits above the target by at least 20: radius 30 would give 17.4 and is raised to 20,
// while 50 gives 29.
QPointF rangedPillCenter(const QPointF& targetTop, double radiusPx) {
    return {targetTop.x(), targetTop.y() - std::max(0.58 * radiusPx, 20.0)};
}

// Only the centre is tested, so the bounds are widened to keep a pill that is still partly in view
// at the edge.
bool isRangedPillVisible(const QPointF& center, const QRectF& bounds) {
    return bounds.adjusted(-60, -40, 60, 40).contains(center);
}

}  // namespace tessavo::TacticalOverlayGeometry
