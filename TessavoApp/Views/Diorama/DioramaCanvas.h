#pragma once

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace tessavo {

enum class DioramaLineCap { butt, round };
enum class DioramaLineJoin { miter, round };

// How a line is stroked. Dash lengths are in points (not in line widths); a positive phase shifts the pattern
// backwards along the line, so a phase that falls over time makes the dashes travel forwards.
struct DioramaStroke {
    QColor color;
    double width = 1;
    DioramaLineCap cap = DioramaLineCap::butt;
    DioramaLineJoin join = DioramaLineJoin::miter;
    double dashOn = 0;  // 0: solid
    double dashOff = 0;
    double dashPhase = 0;

    bool isDashed() const { return dashOn > 0 && dashOff >= 0; }
    DioramaStroke& rounded() { return roundCap().roundJoin(); }
    DioramaStroke& roundCap() {
        cap = DioramaLineCap::round;
        return *this;
    }
    DioramaStroke& roundJoin() {
        join = DioramaLineJoin::round;
        return *this;
    }
    DioramaStroke& dashed(double on, double off, double phase) {
        dashOn = on;
        dashOff = off;
        dashPhase = phase;
        return *this;
    }
};

// A soft glow laid under every fill and every solid straight line (with round ends) drawn while it is set (offset
// 0): blur radius in points and colour. No figure glows other strokes.
struct DioramaShadow {
    double blur = 0;
    QColor color;
};

// What the diorama's figures and effects draw with: a small immediate-mode surface (points, y down). The
// program draws through QPainter (QPainterDioramaCanvas); tests read the exact operations back from a
// recording one. State (transform, alpha, shadow) is saved and restored in pairs.
class DioramaCanvas {
public:
    virtual ~DioramaCanvas() = default;

    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void scale(double sx, double sy) = 0;
    virtual void rotate(double radians) = 0;
    // Opacity of everything drawn after it (not multiplied with an earlier value).
    virtual void setAlpha(double alpha) = 0;
    virtual void setShadow(const DioramaShadow& shadow) = 0;

    virtual void fillPolygon(std::span<const QPointF> points, const QColor& color) = 0;
    // The band between a polygon and one inside it (the two filled even-odd).
    virtual void fillRing(std::span<const QPointF> outer, std::span<const QPointF> inner, const QColor& color) = 0;
    virtual void fillRect(const QRectF& rect, const QColor& color) = 0;
    virtual void fillEllipse(const QRectF& rect, const QColor& color) = 0;
    // The region between the quadratic curve from `from` over `control` to `to` and its chord.
    virtual void fillQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to, const QColor& color) = 0;

    virtual void strokePolyline(std::span<const QPointF> points, bool closed, const DioramaStroke& stroke) = 0;
    // Separate segments in one stroke (a dash pattern starts afresh on each).
    virtual void strokeSegments(std::span<const QLineF> segments, const DioramaStroke& stroke) = 0;
    virtual void strokeRect(const QRectF& rect, const DioramaStroke& stroke) = 0;
    // Always solid: no figure dashes an ellipse.
    virtual void strokeEllipse(const QRectF& rect, const DioramaStroke& stroke) = 0;
    virtual void strokeQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                                 const DioramaStroke& stroke) = 0;

    // The image stretched over `target` (upright, smoothly scaled).
    virtual void drawImage(const QRectF& target, const QImage& image) = 0;

    // A part of a figure that depends on nothing but `key`: `draw(canvas, origin)` paints it with `origin`
    // standing for `anchor`, within `bounds` around the anchor. A canvas may keep the picture and repeat it
    // wherever the same key comes again; by default the part is simply drawn.
    virtual void drawCachedGroup(const std::string& /*key*/, const QPointF& anchor, const QRectF& /*bounds*/,
                                 const std::function<void(DioramaCanvas&, const QPointF&)>& draw) {
        draw(*this, anchor);
    }

    // Helpers over the above.
    void fillCircle(const QPointF& center, double radius, const QColor& color) {
        fillEllipse(QRectF(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius), color);
    }
    void strokeLine(const QPointF& a, const QPointF& b, const DioramaStroke& stroke) {
        const QPointF points[2] = {a, b};
        strokePolyline(points, false, stroke);
    }
};

// Saves on construction, restores on destruction.
class DioramaCanvasSaver {
public:
    explicit DioramaCanvasSaver(DioramaCanvas& canvas) : canvas_(canvas) { canvas_.save(); }
    ~DioramaCanvasSaver() { canvas_.restore(); }
    DioramaCanvasSaver(const DioramaCanvasSaver&) = delete;
    DioramaCanvasSaver& operator=(const DioramaCanvasSaver&) = delete;

private:
    DioramaCanvas& canvas_;
};

// A colour from components 0 ... 1.
inline QColor dioramaRGB(double r, double g, double b, double a = 0.98) {
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

}  // namespace tessavo
