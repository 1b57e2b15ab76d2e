#pragma once

#include <QTransform>

#include <cstdint>
#include <vector>

#include "Views/Diorama/DioramaCanvas.h"
#include "Views/Map/BoardRaster.h"

class QPainter;

namespace tessavo {

// The diorama canvas over a QPainter (antialiased). Built for the software rasteriser's costs: every shape,
// strokes included, becomes one polygon fill (a stroke is the union of its segments' outlines, filled non-zero,
// so translucent joins are not painted twice; closed outlines and curves never go through the path stroker),
// and a shadow is a blurred sprite from a small shared cache, drawn under the shape. Fills go straight into the
// frame's pixels where the target is a plain premultiplied image (BoardRaster).
class QPainterDioramaCanvas final : public DioramaCanvas {
public:
    explicit QPainterDioramaCanvas(QPainter& painter);
    ~QPainterDioramaCanvas() override;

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
    void drawCachedGroup(const std::string& key, const QPointF& anchor, const QRectF& bounds,
                         const std::function<void(DioramaCanvas&, const QPointF&)>& draw) override;

    // Bytes of the glow and group sprites kept between frames (shared by every canvas).
    static std::int64_t keptSpriteBytes();

private:
    struct State {
        double alpha = 1;
        DioramaShadow shadow;
        QTransform transform;  // on top of the painter's transform at construction
    };

    void syncPainter();
    QTransform deviceTransform() const;

    void fillPoints(const QPointF* points, int count, const QColor& color);
    // Contours filled together, through the direct raster when the target allows it.
    void paintContours(const QPointF* points, const int* ends, int contours, const QColor& color, bool oddEven);
    void glowUnder(const QPointF* points, int count);
    void glowUnderSegment(const QPointF& a, const QPointF& b, const DioramaStroke& stroke);
    void drawStroke(const QPointF* points, int count, bool closed, const DioramaStroke& stroke, bool smooth);

    QPainter& painter_;
    BoardRaster raster_;
    QTransform initialWorld_, initialDevice_;
    State state_;
    std::vector<State> stack_;
};

}  // namespace tessavo
