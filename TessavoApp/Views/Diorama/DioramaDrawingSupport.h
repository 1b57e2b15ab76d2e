#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "Views/Diorama/DioramaCanvas.h"

// Small helpers shared by the diorama's drawing files.
namespace tessavo::diorama_support {

inline constexpr double pi = 3.14159265358979323846;

// A value that is not a number takes the lower limit.
inline double clampTo(double v, double lo, double hi) { return std::isnan(v) ? lo : std::min(std::max(v, lo), hi); }
// Fractional part in 0 ..< 1, also for negative values; 0 for a value that is not finite.
inline double fract(double x) {
    if (!std::isfinite(x)) return 0;
    const double f = x - std::floor(x);
    return f >= 1 ? 0 : f;
}
inline bool isFinite(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }
inline double distance(const QPointF& a, const QPointF& b) { return std::hypot(b.x() - a.x(), b.y() - a.y()); }
// The box of the ellipse with radii rx, ry about (x, y).
inline QRectF ellipseAround(double x, double y, double rx, double ry) { return QRectF(x - rx, y - ry, 2 * rx, 2 * ry); }
// A resolved point, or none when it is missing or not a number.
inline std::optional<QPointF> finitePoint(const std::optional<QPointF>& p) {
    if (!p || !isFinite(*p)) return std::nullopt;
    return p;
}
// Quadratic Bézier point.
inline QPointF quadPoint(const QPointF& p0, const QPointF& c, const QPointF& p1, double t) {
    const double s = 1 - t;
    return p0 * (s * s) + c * (2 * s * t) + p1 * (t * t);
}
// The box of a polygon and one more point, grown by `margins`.
inline QRectF boundsWith(std::span<const QPointF> polygon, const QPointF& also, const QMarginsF& margins = {}) {
    double left = also.x(), right = left, top = also.y(), bottom = top;
    for (const QPointF& p : polygon) {
        left = std::min(left, p.x()), right = std::max(right, p.x());
        top = std::min(top, p.y()), bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left - margins.left(), top - margins.top()),
                  QPointF(right + margins.right(), bottom + margins.bottom()));
}

// A figure's saved state, scaled about its anchor while a structure pops in: no transform at all when within
// 0.002 of 1.
class PopInScale {
public:
    PopInScale(DioramaCanvas& canvas, const QPointF& anchor, double scale) : saver_(canvas) {
        if (!std::isfinite(scale) || std::abs(scale - 1) < 0.002) return;
        canvas.translate(anchor.x(), anchor.y());
        canvas.scale(scale, scale);
        canvas.translate(-anchor.x(), -anchor.y());
    }

private:
    DioramaCanvasSaver saver_;
};

inline DioramaStroke strokeOf(const QColor& color, double width) { return {color, width}; }

}  // namespace tessavo::diorama_support
