#include "Views/Diorama/DioramaStrokeGeometry.h"

#include "Views/Diorama/DioramaDrawingSupport.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tessavo::diorama_outline {

void bridged(const QPointF* points, const int* ends, int contours, Points& out) {
    int begin = 0;
    for (int c = 0; c < contours; ++c) {
        for (int i = begin; i < ends[c]; ++i) out.append(points[i]);
        out.append(points[begin]);
        begin = ends[c];
    }
    for (int c = contours - 2; c >= 0; --c) out.append(points[c > 0 ? ends[c - 1] : 0]);
}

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

void ellipsePoints(const QRectF& rect, int n, QVarLengthArray<QPointF, 128>& out) {
    const QPointF c = rect.center();
    const double rx = rect.width() / 2, ry = rect.height() / 2;
    const QPointF* unit = unitCircle(n);
    for (int i = 0; i < n; ++i) out.append(QPointF(c.x() + rx * unit[i].x(), c.y() + ry * unit[i].y()));
}

void flattenQuad(const QPointF& p0, const QPointF& c, const QPointF& p1, QVarLengthArray<QPointF, 128>& out) {
    const double length = std::hypot(c.x() - p0.x(), c.y() - p0.y()) + std::hypot(p1.x() - c.x(), p1.y() - c.y());
    const int n = std::isfinite(length) ? std::clamp(int(std::ceil(length / 6)), 8, 64) : 8;
    for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, s = 1 - t;
        out.append(p0 * (s * s) + c * (2 * s * t) + p1 * (t * t));
    }
}

void splitDashes(const QPointF* p, int count, bool closed, const DioramaStroke& stroke, Points& out,
                 QVarLengthArray<int, 64>& ends) {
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

}  // namespace tessavo::diorama_outline
