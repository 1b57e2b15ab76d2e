// The board raster's strokes: thin lines walked pixel by pixel, and outlines of convex polygons filled as rings.
#include "Views/Map/BoardRaster.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <array>
#include <cmath>

#include "Views/Map/BoardRasterPixels.h"

namespace tessavo {

namespace {

// The polygon with every edge moved `distance` along its outward normal, corners mitred; false when a corner
// cannot be placed or the result turns inside out.
bool offsetConvex(const QPointF* p, int n, double distance, QPointF* out) {
    const double area = signedArea(p, n);
    if (std::abs(area) < 1e-9) return false;
    // Outward normal of an edge: to the right of its direction in a positively turning polygon.
    const double side = area > 0 ? 1 : -1;
    auto normal = [&](int i) {
        const QPointF d = p[(i + 1) % n] - p[i];
        const double length = std::hypot(d.x(), d.y());
        if (length < 1e-9) return QPointF();
        return QPointF(d.y(), -d.x()) * (side / length);
    };
    for (int i = 0; i < n; ++i) {
        const QPointF n0 = normal((i + n - 1) % n), n1 = normal(i);
        const QPointF bisector = n0 + n1;
        const double dot = QPointF::dotProduct(bisector, n1);
        // Nearly a straight angle or a zero-length edge: move the corner along the one normal there is.
        if (n0.isNull() || n1.isNull() || dot < 1e-6) {
            out[i] = p[i] + (n1.isNull() ? n0 : n1) * distance;
            continue;
        }
        // The mitre: along the bisector, as far as keeps both edges `distance` away.
        out[i] = p[i] + bisector * (distance / dot);
    }
    const double outArea = signedArea(out, n);
    return outArea * area > 0 && std::abs(outArea) > 1e-6;
}

}  // namespace

// A line at most about a pixel and a half wide. Its ends reach 0.39 of the width beyond the end points, as much ink
// as a round cap. `copies` further lines, each `step` device pixels higher up the screen than the one before, are
// laid in the same walk (a wall's layer grooves): one colour, so the order in which the copies meet a pixel changes
// nothing.
void BoardRaster::strokeThinLine(Point p, Point q, double width, std::uint32_t premultiplied, int copies,
                                 double step) {
    double ex = q.x - p.x, ey = q.y - p.y;
    const double length = std::sqrt(ex * ex + ey * ey);
    if (!(length > 1e-9)) return;
    const double reach = 0.39 * width / length;
    p = {p.x - ex * reach, p.y - ey * reach};
    q = {q.x + ex * reach, q.y + ey * reach};
    if (std::abs(q.y - p.y) <= std::abs(q.x - p.x))
        return walkThinLine<false>(p.x, q.x, p.y, q.y, width * (length * (1 + 2 * reach)), premultiplied, copies, step);
    // Copies move along the walk here: each is a line of its own.
    for (int k = 0; k <= copies; ++k) {
        const double shift = k * step;
        walkThinLine<true>(p.y - shift, q.y - shift, p.x, q.x, width * length * (1 + 2 * reach), premultiplied, 0, 0);
    }
}

// A thin line walked column by column (row by row when `Steep`) from `u0` to `u1`, its centre moving across from
// `v0` to `v1`; `area` is its width times its length. In each column (row) it is a run of its thickness across, and
// each pixel takes the part of the run it holds. `copies` further lines lie each `step` device pixels further back
// across than the one before.
template <bool Steep>
void BoardRaster::walkThinLine(double u0, double u1, double v0, double v1, double area, std::uint32_t premultiplied,
                               int copies, double step) {
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double du = u1 - u0;
    if (!(du > 1e-9)) return;
    const double slope = (v1 - v0) / du;
    const float half = float(area / du / 2);
    // The pixels walked and those across that are written: the columns and the rows written, or the other way round.
    const int walkSize = Steep ? height_ : width_, acrossSize = Steep ? width_ : height_;
    const int walkFirst = Steep ? rowBegin_ : 0, walkLast = Steep ? rowEnd_ - 1 : width_ - 1;
    const int acrossFirst = Steep ? 0 : rowBegin_, acrossLast = Steep ? width_ - 1 : rowEnd_ - 1;
    if (!(u1 > 0) || !(u0 < walkSize)) return;
    // Nothing of it or its copies across where it is written.
    const double reachAcross = double(half) + 1;
    if (!(std::max(v0, v1) + reachAcross > acrossFirst) ||
        !(std::min(v0, v1) - copies * step - reachAcross < acrossLast + 1))
        return;
    const int first = std::max(int(std::floor(std::max(u0, -1.0))), walkFirst);
    const int last = std::min(int(std::ceil(std::min(u1, walkSize + 1.0))) - 1, walkLast);
    const float limit = float(acrossSize);
    const bool thin = 2 * half <= 1;
    // `ink` (0 ... 255, more clamps) of the colour laid over the pixel `w` along the walk and `a` across it.
    auto lay = [&](int w, int a, float ink) {
        const int alpha = int(std::min(ink, 255.0f) + 0.5f);
        if (alpha > 0)
            board_raster::over(Steep ? line(w)[a] : line(a)[w],
                               alpha >= 255 ? premultiplied : board_raster::byteMul(premultiplied, std::uint32_t(alpha)));
    };
    for (int w = first; w <= last; ++w) {
        const double along = std::min(double(w + 1), u1) - std::max(double(w), u0);
        if (along <= 0) continue;
        const float centre = float(v0 + slope * (std::clamp(w + 0.5, u0, u1) - u0));
        const float weight = float(std::min(along, 1.0)) * 255.0f;
        // A steep line's copies are walks of their own.
        for (int k = 0; k <= (Steep ? 0 : copies); ++k) {
            // A steep walk finds its far edge from the centre, the other from the near edge.
            const float lo = centre - float(k * step) - half, hi = Steep ? centre + half : lo + 2 * half;
            if (!(hi > 0) || !(lo < limit)) continue;
            if (thin) {
                // No thicker than a pixel: the pixel holding its near edge and the next, without a loop.
                const int a = board_raster::floorToInt(lo);
                if (a >= acrossFirst && a <= acrossLast) lay(w, a, (std::min(float(a + 1), hi) - lo) * weight);
                if (a + 1 >= acrossFirst && a + 1 <= acrossLast) lay(w, a + 1, (hi - float(a + 1)) * weight);
                continue;
            }
            const int acrossFrom = std::max(board_raster::floorToInt(lo), acrossFirst), acrossTo = std::min(int(hi), acrossLast);
            for (int a = acrossFrom; a <= acrossTo; ++a)
                lay(w, a, (std::min(float(a + 1), hi) - std::max(float(a), lo)) * weight);
        }
    }
}

void BoardRaster::strokeConvex(const QPointF* points, int count, double width, const QColor& color) {
    if (count < 2 || !(width > 0) || color.alpha() == 0) return;
    const double scale = std::sqrt(std::abs(scaleX_ * scaleY_));
    if (bits_ && width * scale <= 1.6 && count <= maxPoints) {
        // A thin outline costs least as its edges.
        QLineF edges[maxPoints];
        for (int k = 0; k < count; ++k) edges[k] = QLineF(points[k], points[(k + 1) % count]);
        return strokeLines(edges, count, width, color);
    }
    QPointF outer[maxPoints], inner[maxPoints];
    if (!bits_ || count < 3 || count > maxPoints) {
        painter_.save();
        painter_.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.setBrush(Qt::NoBrush);
        painter_.drawPolygon(points, count);
        painter_.restore();
        return;
    }
    if (!offsetConvex(points, count, width / 2, outer)) return;
    if (offsetConvex(points, count, -width / 2, inner))
        fillRing(outer, count, inner, count, color);
    else
        fillPolygon(outer, count, color);
}

void BoardRaster::strokeLines(const QLineF* lines, int count, double width, const QColor& color) {
    if (count <= 0 || !(width > 0) || color.alpha() == 0) return;
    if (!bits_) {
        painter_.save();
        painter_.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter_.drawLines(lines, count);
        painter_.restore();
        return;
    }
    const double scale = std::sqrt(std::abs(scaleX_ * scaleY_));
    if (width * scale <= 1.6) {
        const std::uint32_t premultiplied = qPremultiply(color.rgba());
        for (int i = 0; i < count; ++i) {
            const QPointF ends[2] = {lines[i].p1(), lines[i].p2()};
            Point device[2];
            if (mapPoints(ends, 2, device)) strokeThinLine(device[0], device[1], width * scale, premultiplied, 0, 0);
        }
        return;
    }
    const double half = width / 2;
    std::array<QPointF, 10> shape;
    for (int i = 0; i < count; ++i) {
        const QPointF p = lines[i].p1(), q = lines[i].p2();
        const QPointF d = q - p;
        const double length = std::hypot(d.x(), d.y());
        const QPointF u = length > 1e-9 ? d / length : QPointF(1, 0);
        const QPointF n(-u.y(), u.x());
        // Half discs of four segments at either end.
        int m = 0;
        for (const auto& [end, start] : {std::pair{q, M_PI / 2}, std::pair{p, -M_PI / 2}})
            for (int k = 0; k <= 4; ++k) {
                const double angle = start - M_PI * k / 4;
                shape[std::size_t(m++)] = end + (u * std::cos(angle) + n * std::sin(angle)) * half;
            }
        fillPolygon(shape.data(), m, color);
    }
}

void BoardRaster::strokeStackedLines(const QPointF& p1, const QPointF& p2, int count, double step, double width,
                                     const QColor& color) {
    if (count <= 0 || !(width > 0) || color.alpha() == 0) return;
    const double scale = std::sqrt(std::abs(scaleX_ * scaleY_));
    const Point p{p1.x() * scaleX_ + dx_, p1.y() * scaleY_ + dy_};
    const Point q{p2.x() * scaleX_ + dx_, p2.y() * scaleY_ + dy_};
    if (bits_ && width * scale <= 1.6 && scaleY_ > 0 && std::isfinite(p.x + p.y + q.x + q.y + step)) {
        // The first line is one step up from the given one.
        const double rise = step * scaleY_;
        strokeThinLine({p.x, p.y - rise}, {q.x, q.y - rise}, width * scale, qPremultiply(color.rgba()), count - 1,
                       rise);
        return;
    }
    std::vector<QLineF> lines;
    lines.reserve(std::size_t(count));
    for (int k = 1; k <= count; ++k) lines.emplace_back(p1 - QPointF(0, k * step), p2 - QPointF(0, k * step));
    strokeLines(lines.data(), count, width, color);
}

}  // namespace tessavo
