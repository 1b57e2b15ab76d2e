#pragma once

#include <QTransform>

#include <string>
#include <vector>

#include "Views/Diorama/DioramaCanvas.h"

namespace tessavo {

// Writes down every call instead of drawing, with the state in force at the time, for tests that check the
// exact operations and geometry of a figure.
class RecordingDioramaCanvas final : public DioramaCanvas {
public:
    enum class Kind {
        save,
        restore,
        translate,
        scale,
        rotate,
        setAlpha,
        setShadow,
        fillPolygon,
        fillRing,
        fillRect,
        fillEllipse,
        fillQuadCurve,
        strokePolyline,
        strokeSegments,
        strokeRect,
        strokeEllipse,
        strokeQuadCurve,
        drawImage,
    };

    struct Op {
        Kind kind = Kind::save;
        // Geometry: polygon or polyline corners (a ring's outer one), curve from/control/to, segment ends in
        // pairs; rectangles and ellipses in `rect`; transform arguments in `values`.
        std::vector<QPointF> points;
        std::vector<QPointF> inner;
        QRectF rect;
        std::vector<double> values;
        bool closed = false;
        QColor color;  // fill colour, or the stroke's
        DioramaStroke stroke;
        const QImage* image = nullptr;
        qint64 imageKey = 0;
        // State in force.
        QTransform transform;
        double alpha = 1;
        DioramaShadow shadow;
        int depth = 0;  // saves open

        bool isDrawing() const { return kind >= Kind::fillPolygon; }
        bool isStroke() const { return kind >= Kind::strokePolyline && kind <= Kind::strokeQuadCurve; }
    };

    void save() override;
    void restore() override;
    void translate(double dx, double dy) override;
    void scale(double sx, double sy) override;
    void rotate(double radians) override;
    void setAlpha(double alpha) override;
    void setShadow(const DioramaShadow& shadow) override;
    void fillPolygon(std::span<const QPointF> points, const QColor& color) override;
    void fillRing(std::span<const QPointF> outer, std::span<const QPointF> inner, const QColor& color) override;
    void fillRect(const QRectF& rect, const QColor& color) override;
    void fillEllipse(const QRectF& rect, const QColor& color) override;
    void fillQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to, const QColor& color) override;
    void strokePolyline(std::span<const QPointF> points, bool closed, const DioramaStroke& stroke) override;
    void strokeSegments(std::span<const QLineF> segments, const DioramaStroke& stroke) override;
    void strokeRect(const QRectF& rect, const DioramaStroke& stroke) override;
    void strokeEllipse(const QRectF& rect, const DioramaStroke& stroke) override;
    void strokeQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                         const DioramaStroke& stroke) override;
    void drawImage(const QRectF& target, const QImage& image) override;

    const std::vector<Op>& ops() const { return ops_; }
    // Only the drawing operations, in order.
    std::vector<Op> drawings() const;
    // Drawing operations in a given colour (components compared to 1e-3, alpha included).
    std::vector<Op> drawingsIn(const QColor& color) const;
    int depth() const { return int(stack_.size()); }
    void clear();

private:
    struct State {
        QTransform transform;
        double alpha = 1;
        DioramaShadow shadow;
    };
    Op& record(Kind kind);
    // A drawing in `color`, or with `stroke` (its colour recorded as the op's).
    Op& record(Kind kind, const QColor& color);
    Op& record(Kind kind, const DioramaStroke& stroke);

    std::vector<Op> ops_;
    State state_;
    std::vector<State> stack_;
};

// Colours equal to 1e-3 in every component.
bool sameColor(const QColor& a, const QColor& b, double tolerance = 1e-3);

}  // namespace tessavo
