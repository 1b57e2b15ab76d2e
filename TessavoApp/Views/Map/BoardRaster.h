#pragma once

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <vector>

#include "Views/Map/RasterRowBand.h"

class QImage;

namespace tessavo {

// Antialiased solid fills and strokes of the board's simple shapes, written straight into the frame's pixels.
//
// A board frame draws thousands of small translucent polygons and short lines. Through QPainter each costs
// microseconds of set-up, and Qt 6.4 hands every fill of more than about a hundred spans to its thread pool
// and waits for it, which costs more than the pixels. Here a shape costs little more than its pixels: the
// exact area covered in each pixel is accumulated along the shape's edges, and the colour is blended
// source-over into an ARGB32 premultiplied image.
//
// The fast path needs the painter to draw into such an image without a clip (or clipped to whole rows marked
// with ScopedRasterRows, which it then keeps to), at full opacity, source-over and with at most a scale and a
// translation (the device pixel ratio); otherwise every call goes to the painter.
// Calls interleave freely with the painter's own drawing (the raster engine draws at once).
class BoardRaster {
public:
    // With `ownTransform` the caller hands `fillContours` its own transform and opacity, so the painter's do
    // not matter.
    explicit BoardRaster(QPainter& painter, bool ownTransform = false);

    bool isDirect() const { return bits_ != nullptr; }
    QPainter& painter() const { return painter_; }

    // A simple polygon (convex or not), filled non-zero.
    void fillPolygon(const QPointF* points, int count, const QColor& color);
    // The ring between a polygon and a polygon inside it (both simple, the inner one within the outer).
    void fillRing(const QPointF* outer, int outerCount, const QPointF* inner, int innerCount, const QColor& color);
    // `innerColor` over the inner polygon, then `ringColor` over the ring between it and the outer one: the two
    // fills of a tile's top in one pass.
    void fillCap(const QPointF* outer, int outerCount, const QPointF* inner, int innerCount, const QColor& innerColor,
                 const QColor& ringColor);
    // The parallelogram over the segment from `base0` to `base1`, `height` points high straight up the screen
    // (a wall of an extruded hex): walked column by column, each column a run of the wall's height.
    void fillWall(const QPointF& base0, const QPointF& base1, double height, const QColor& color);
    // The outline of a convex polygon, `width` wide, centred on its edges.
    void strokeConvex(const QPointF* points, int count, double width, const QColor& color);
    // Separate line segments with rounded ends, each laid on its own.
    void strokeLines(const QLineF* lines, int count, double width, const QColor& color);
    // The `count` lines from p1 − (0, k × step) to p2 − (0, k × step), k = 1 … count, in one colour (the layer
    // grooves of a wall): the same ink as `strokeLines` over those lines, laid in one walk.
    void strokeStackedLines(const QPointF& p1, const QPointF& p2, int count, double step, double width,
                            const QColor& color);

    // Contours of any length (contour i ends before ends[i]) filled together, non-zero or even-odd, with `color`
    // at `opacity`, mapped to device pixels by `toDevice`. Off the fast path nothing is drawn.
    void fillContours(const QPointF* points, const int* ends, int contours, const QColor& color, double opacity,
                      bool evenOdd, const QTransform& toDevice);
    // A premultiplied image laid over the target with its top left at device pixel (x, y), at `opacity`.
    void blit(const QImage& sprite, int x, int y, double opacity);

    // Most corners of one polygon on the fast path.
    static constexpr int maxPoints = 32;

private:
    struct Point {
        double x = 0, y = 0;
    };

    bool mapPoints(const QPointF* points, int count, Point* out) const;
    bool beginBox(const Point* points, int count);
    void addContour(const Point* points, int count, bool reversed, int layer);
    void addEdge(Point a, Point b, int layer);
    void accumulate(double xa, double ya, double xb, double yb, int layer);
    template <bool EvenOdd = false>
    void blend(std::uint32_t premultiplied, bool fetchAhead = false);
    void blendTwo(std::uint32_t inner, std::uint32_t ring);
    void strokeThinLine(Point p, Point q, double width, std::uint32_t premultiplied, int copies, double step);
    template <bool Steep>
    void walkThinLine(double u0, double u1, double v0, double v1, double area, std::uint32_t premultiplied, int copies,
                      double step);

    std::uint32_t* line(int y) const { return reinterpret_cast<std::uint32_t*>(bits_ + y * stride_); }

    QPainter& painter_;
    // The image's pixels where the fast path may write them (else null), and the rows it may write: all of them,
    // or a band's. Every shape is computed as over the whole image and only its pixels in these rows are laid, so
    // a band gets exactly the whole frame's pixels.
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    int width_ = 0, height_ = 0, rowBegin_ = 0, rowEnd_ = 0;
    double scaleX_ = 1, scaleY_ = 1, dx_ = 0, dy_ = 0;
    // The box being drawn, in device pixels, and its rows of cells (two layers for a cap; all zero between
    // shapes) with the columns each row's edges touched.
    int left_ = 0, top_ = 0, boxWidth_ = 0, boxHeight_ = 0, rowWidth_ = 0;
    std::vector<float> cells_[2];
    std::vector<int> rowMin_, rowMax_;
    // A wall's whole columns: the first and last row each covers whole.
    std::vector<int> fullFirst_, fullLast_;
    // The corners of the contours being filled, in device pixels.
    std::vector<Point> mapped_;
};

// The polygon's area by the shoelace formula; its sign tells the winding (positive: clockwise on screen, y down).
inline double signedArea(const QPointF* p, int n) {
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const QPointF& a = p[i];
        const QPointF& b = p[(i + 1) % n];
        area += a.x() * b.y() - b.x() * a.y();
    }
    return area / 2;
}

}  // namespace tessavo
