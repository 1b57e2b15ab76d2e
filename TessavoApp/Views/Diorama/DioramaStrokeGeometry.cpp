#include "Views/Diorama/DioramaStrokeGeometry.h"

#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Map/BoardRaster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessavo::diorama_outline {

namespace {

// Closed outlines of one shape, one after another; `ends` holds where each stops, and every outline is added in
// the same turning sense.
class ShapeChain {
public:
    ShapeChain(Points& out, Ends& ends) : out_(out), ends_(ends) {}
    void add(const QPointF* p, int n) {
        if (n < 3) return;
        out_.append(p[0]);
        if (signedArea(p, n) >= 0) {
            for (int i = 1; i < n; ++i) out_.append(p[i]);
        } else {
            for (int i = n - 1; i >= 1; --i) out_.append(p[i]);
        }
        ends_.append(int(out_.size()));
    }

private:
    Points& out_;
    Ends& ends_;
};

// cos and sin of 2πi/n for i < n, for every n up to maxUnitCirclePoints: the shapes' circles take their corners
// from here instead of calling both for every corner of every circle of every frame.
constexpr int maxUnitCirclePoints = 128;

const QPointF* unitCircle(int n) {
    static const std::vector<std::vector<QPointF>> tables = [] {
        std::vector<std::vector<QPointF>> out(maxUnitCirclePoints + 1);
        for (int count = 1; count <= maxUnitCirclePoints; ++count)
            for (int i = 0; i < count; ++i) {
                const double a = 2 * diorama_support::pi * i / count;
                out[std::size_t(count)].emplace_back(std::cos(a), std::sin(a));
            }
        return out;
    }();
    return tables[std::size_t(n)].data();
}

int arcSteps(double radius) {
    return std::isfinite(radius) ? int(std::clamp(std::ceil(radius * 1.5), 3.0, 12.0)) : 3;
}

void addDisc(ShapeChain& chain, const QPointF& c, double r) {
    const int n = std::max(8, 2 * arcSteps(r));
    QVarLengthArray<QPointF, 32> disc;
    const QPointF* unit = unitCircle(n);
    for (int i = 0; i < n; ++i) disc.append(QPointF(c.x() + r * unit[i].x(), c.y() + r * unit[i].y()));
    chain.add(disc.data(), int(disc.size()));
}

// Half a disc on the far side of the line through `c` across direction u (bulging along u).
void addHalfDisc(ShapeChain& chain, const QPointF& c, const QPointF& u, double r) {
    const QPointF n(-u.y(), u.x());
    const int steps = arcSteps(r);
    QVarLengthArray<QPointF, 32> cap;
    for (int j = 0; j <= steps; ++j) {
        const double a = diorama_support::pi * j / steps;
        cap.append(c + r * (n * std::cos(a) + u * std::sin(a)));
    }
    chain.add(cap.data(), int(cap.size()));
}

void addJoin(ShapeChain& chain, const QPointF& prev, const QPointF& at, const QPointF& next, double h,
             bool round) {
    const QPointF d1 = at - prev, d2 = next - at;
    const double l1 = std::hypot(d1.x(), d1.y()), l2 = std::hypot(d2.x(), d2.y());
    if (l1 < 1e-9 || l2 < 1e-9) return;
    const QPointF u1 = d1 / l1, u2 = d2 / l2;
    const double cross = u1.x() * u2.y() - u1.y() * u2.x();
    if (std::abs(cross) < 1e-6 && u1.x() * u2.x() + u1.y() * u2.y() > 0) return;  // straight on
    if (round) {
        addDisc(chain, at, h);
        return;
    }
    // The outer side of the bend is opposite to the turn.
    const double side = cross > 0 ? -1 : 1;
    const QPointF n1 = QPointF(-u1.y(), u1.x()) * side, n2 = QPointF(-u2.y(), u2.x()) * side;
    const QPointF a = at + n1 * h, b = at + n2 * h;
    const QPointF bisector = n1 + n2;
    const double bl = std::hypot(bisector.x(), bisector.y());
    const double miter = bl > 1e-9 ? 2 / bl : 1e9;  // miter length over half width
    if (miter <= 10) {
        const QPointF m = at + bisector / bl * (h * miter);
        const QPointF wedge[4] = {at, a, m, b};
        chain.add(wedge, 4);
    } else {
        const QPointF wedge[3] = {at, a, b};
        chain.add(wedge, 3);
    }
}

void addSegment(ShapeChain& chain, const QPointF& a, const QPointF& b, double h) {
    const QPointF d = b - a;
    const double l = std::hypot(d.x(), d.y());
    if (l < 1e-9) return;
    const QPointF n(-d.y() / l * h, d.x() / l * h);
    const QPointF quad[4] = {a + n, b + n, b - n, a - n};
    chain.add(quad, 4);
}

// An open polyline's stroke with miter joins as one strip: the offset points on both sides, the two offsets of
// each corner meeting on its bisector. Filled non-zero it covers what the segments and their joins cover, in
// about a third of the edges, as long as every bend is gentle for the segments beside it; adds nothing and
// answers false otherwise.
bool addStrip(ShapeChain& chain, const QPointF* p, int count, double h) {
    QVarLengthArray<QPointF, 130> points;
    for (int i = 0; i < count; ++i)
        if (points.isEmpty() || std::hypot(p[i].x() - points.back().x(), p[i].y() - points.back().y()) > 1e-9)
            points.append(p[i]);
    const int n = int(points.size());
    if (n < 2) return false;
    QVarLengthArray<QPointF, 130> directions;
    QVarLengthArray<double, 130> lengths;
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF d = points[i + 1] - points[i];
        const double l = std::hypot(d.x(), d.y());
        directions.append(d / l);
        lengths.append(l);
    }
    const auto normal = [](const QPointF& u) { return QPointF(-u.y(), u.x()); };
    QVarLengthArray<QPointF, 260> strip(2 * n);
    strip[0] = points[0] + normal(directions[0]) * h;
    strip[2 * n - 1] = points[0] - normal(directions[0]) * h;
    for (int i = 1; i + 1 < n; ++i) {
        const QPointF bisector = normal(directions[i - 1]) + normal(directions[i]);
        const double bl = std::hypot(bisector.x(), bisector.y());
        if (bl < 1e-9) return false;
        const double miter = 2 / bl;
        if (miter > 10) return false;
        // Where the inner sides meet, measured back along each segment: it must stay within half of both.
        const double reach = h * std::sqrt(std::max(miter * miter - 1, 0.0));
        if (reach > lengths[i - 1] / 2 || reach > lengths[i] / 2) return false;
        const QPointF offset = bisector / bl * (h * miter);
        strip[i] = points[i] + offset;
        strip[2 * n - 1 - i] = points[i] - offset;
    }
    strip[n - 1] = points[n - 1] + normal(directions[n - 2]) * h;
    strip[n] = points[n - 1] - normal(directions[n - 2]) * h;
    chain.add(strip.data(), int(strip.size()));
    return true;
}

// The dashes of a polyline as open polylines, written one after another; `ends` holds where each stops.
void splitDashes(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, Points& out, Ends& ends) {
    const double period = stroke.dashOn + stroke.dashOff;
    if (!(period > 0) || !std::isfinite(period) || !std::isfinite(stroke.dashPhase)) return;
    double position = std::fmod(stroke.dashPhase, period);
    if (position < 0) position += period;
    bool on = position < stroke.dashOn;
    double left = on ? stroke.dashOn - position : period - position;
    if (on) out.append(p[0]);
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const QPointF a = p[i], b = p[(i + 1) % count];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        if (!std::isfinite(length)) return;
        double done = 0;
        while (length - done > left) {
            done += left;
            out.append(a + (b - a) * (done / length));
            if (on) ends.append(int(out.size()));
            on = !on;
            left = on ? stroke.dashOn : stroke.dashOff;
        }
        left -= length - done;
        if (on) out.append(b);
    }
    if (on) ends.append(int(out.size()));
}

void strokeOutline(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, bool smooth, Points& out,
                   Ends& ends) {
    const double h = stroke.width / 2;
    if (!(h > 0) || count < 1) return;
    ShapeChain chain(out, ends);
    const bool roundJoin = stroke.join == DioramaLineJoin::round && !smooth;
    if (closed || roundJoin || count < 3 || !addStrip(chain, p, count, h)) {
        const int segments = closed ? count : count - 1;
        for (int i = 0; i < segments; ++i) addSegment(chain, p[i], p[(i + 1) % count], h);
        for (int i = closed ? 0 : 1; i < (closed ? count : count - 1); ++i)
            addJoin(chain, p[(i + count - 1) % count], p[i], p[(i + 1) % count], h, roundJoin);
    }
    if (!closed && stroke.cap == DioramaLineCap::round) {
        // Caps face away from the line at both ends; a line of no length gets a dot.
        int first = 1;
        while (first < count && p[first] == p[0]) ++first;
        if (first == count) {
            addDisc(chain, p[0], h);
        } else {
            int last = count - 2;
            while (last > 0 && p[last] == p[count - 1]) --last;
            const QPointF d0 = p[0] - p[first], d1 = p[count - 1] - p[last];
            addHalfDisc(chain, p[0], d0 / std::hypot(d0.x(), d0.y()), h);
            addHalfDisc(chain, p[count - 1], d1 / std::hypot(d1.x(), d1.y()), h);
        }
    }
}

}  // namespace

void bridged(const QPointF* points, const int* ends, int contours, Points& out) {
    int begin = 0;
    for (int c = 0; c < contours; ++c) {
        for (int i = begin; i < ends[c]; ++i) out.append(points[i]);
        out.append(points[begin]);
        begin = ends[c];
    }
    for (int c = contours - 2; c >= 0; --c) out.append(points[c > 0 ? ends[c - 1] : 0]);
}

Corners ellipsePoints(const QRectF& rect, int n) {
    Corners out;
    const QPointF c = rect.center();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const QPointF* unit = unitCircle(n);
    for (int i = 0; i < n; ++i) out.append(QPointF(c.x() + rx * unit[i].x(), c.y() + ry * unit[i].y()));
    return out;
}

Corners flattenQuad(const QPointF& p0, const QPointF& c, const QPointF& p1) {
    const double length = std::hypot(c.x() - p0.x(), c.y() - p0.y()) + std::hypot(p1.x() - c.x(), p1.y() - c.y());
    const int n = std::isfinite(length) ? std::clamp(int(std::ceil(length / 6)), 8, 64) : 8;
    Corners out;
    for (int i = 0; i <= n; ++i) out.append(diorama_support::quadPoint(p0, c, p1, double(i) / n));
    return out;
}

void strokeOutlines(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, bool smooth, Points& out,
                    Ends& ends) {
    if (!stroke.isDashed()) return strokeOutline(p, count, closed, stroke, smooth, out, ends);
    Points dashes;
    Ends dashEnds;
    splitDashes(p, count, closed, stroke, dashes, dashEnds);
    int begin = 0;
    for (int end : dashEnds) {
        // A dash that ends where it began (a switch-off point) has one point and draws nothing.
        if (end - begin >= 2) strokeOutline(dashes.data() + begin, end - begin, false, stroke, smooth, out, ends);
        begin = end;
    }
}

}  // namespace tessavo::diorama_outline
