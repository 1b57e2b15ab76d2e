#pragma once

#include <QColor>
#include <QPointF>
#include <QTransform>

#include <cstdint>
#include <vector>

#include "Views/Map/RasterRowBand.h"

class QImage;

namespace tessavo {

// Antialiased polygon fills written straight into an ARGB32 premultiplied image: the exact area of the shape in
// each pixel is accumulated along its edges and summed along each row, then the colour is blended source-over.
// A small shape costs little more than its pixels, and no fill is handed to Qt's thread pool (Qt 6.4 splits
// every fill of more than about a hundred spans over it and waits, which costs more than the pixels).
//
// It takes over only where the painter draws into such an image without a clip (or clipped to whole rows marked
// with ScopedRasterRows: a band of the board's frame, whose pixels it lays exactly as unclipped), source-over;
// the caller falls back to the painter otherwise.
class DioramaRaster : private DirectRasterTarget {
public:
    // The raster for the painter's current target, or an inactive one.
    explicit DioramaRaster(QPainter& painter) : DirectRasterTarget(painter) {}

    bool isActive() const { return bits_ != nullptr; }
    // Fills the contours (points in the painter's logical coordinates, mapped by `toDevice`; contour i ends
    // before ends[i]) together, non-zero or even-odd, with `color` at `opacity`.
    void fill(const QPointF* points, const int* ends, int contours, const QColor& color, double opacity,
              bool evenOdd, const QTransform& toDevice);

    // A premultiplied image laid over the target with its top left at device pixel (x, y), at `opacity`.
    void blit(const QImage& sprite, int x, int y, double opacity);

private:
    void addEdge(double x0, double y0, double x1, double y1);

    // The box being filled (device pixels), its cells (two columns wider than the box; all zero between
    // fills) and the columns each row's edges touched.
    int left_ = 0, top_ = 0, boxWidth_ = 0, boxHeight_ = 0;
    std::vector<float> cells_;
    std::vector<int> rowMin_, rowMax_;
};

}  // namespace tessavo
