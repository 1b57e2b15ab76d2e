#include "Views/Map/BoardRaster.h"

#include "Views/Map/BoardRasterPixels.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <utility>

namespace tessavo {

namespace {

// Asks for the cache lines of `bytes` bytes from `p` ahead of their use. Rows of the frame lie a page or more
// apart, so the processor cannot guess them; waiting for each in turn cost more than the blending itself.
inline void prefetchSpan(const std::uint32_t* p, int pixels) {
    const auto* bytes = reinterpret_cast<const char*>(p);
    for (int i = 0; i < pixels * 4; i += 64) __builtin_prefetch(bytes + i, 1, 3);
    __builtin_prefetch(bytes + pixels * 4 - 1, 1, 3);
}

// Rows are fetched this far ahead of the one being blended.
constexpr int prefetchRows = 8;
// Boxes of at most this many pixels are fetched whole before their edges are laid down.
constexpr int prefetchWholeBox = 4096;

}  // namespace

BoardRaster::BoardRaster(QPainter& painter, bool ownTransform) : painter_(painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const std::optional<RasterRows> marked =
        painter.hasClipping() ? ScopedRasterRows::rowsFor(painter) : std::optional<RasterRows>(RasterRows{0, INT_MAX});
    const auto* image = static_cast<const QImage*>(device);
    if (!marked || image->format() != QImage::Format_ARGB32_Premultiplied) return;
    const QTransform transform = painter.deviceTransform();
    if (!ownTransform && (painter.opacity() != 1 || transform.type() > QTransform::TxScale)) return;
    // Through the constant accessor: the painter already holds the image unshared, and the other accessor would
    // detach it should anything else hold a copy.
    bits_ = const_cast<uchar*>(image->constBits());
    stride_ = image->bytesPerLine();
    width_ = image->width();
    height_ = image->height();
    rowBegin_ = std::clamp(marked->begin, 0, height_);
    rowEnd_ = std::clamp(marked->end, rowBegin_, height_);
    scaleX_ = transform.m11();
    scaleY_ = transform.m22();
    dx_ = transform.dx();
    dy_ = transform.dy();
}

bool BoardRaster::mapPoints(const QPointF* points, int count, Point* out) const {
    if (count > maxPoints) return false;
    for (int i = 0; i < count; ++i) {
        out[i] = {points[i].x() * scaleX_ + dx_, points[i].y() * scaleY_ + dy_};
        if (!std::isfinite(out[i].x) || !std::isfinite(out[i].y)) return false;
    }
    return true;
}

bool BoardRaster::beginBox(const Point* points, int count) {
    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x), maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y), maxY = std::max(maxY, points[i].y);
    }
    left_ = int(std::floor(std::clamp(minX, 0.0, double(width_))));
    top_ = int(std::floor(std::clamp(minY, 0.0, double(height_))));
    const int right = int(std::ceil(std::clamp(maxX, 0.0, double(width_))));
    const int bottom = int(std::ceil(std::clamp(maxY, 0.0, double(height_))));
    boxWidth_ = right - left_;
    boxHeight_ = bottom - top_;
    if (boxWidth_ <= 0 || boxHeight_ <= 0 || top_ >= rowEnd_ || bottom <= rowBegin_) return false;
    rowWidth_ = boxWidth_ + 2;
    // The second layer only for a cap, which sizes it itself.
    const std::size_t cells = std::size_t(rowWidth_) * std::size_t(boxHeight_);
    if (cells_[0].size() < cells) cells_[0].resize(cells, 0.0f);
    if (rowMin_.size() < std::size_t(boxHeight_)) {
        rowMin_.resize(std::size_t(boxHeight_), INT_MAX);
        rowMax_.resize(std::size_t(boxHeight_), -1);
    }
    return true;
}

void BoardRaster::addContour(const Point* points, int count, bool reversed, int layer) {
    for (int i = 0; i < count; ++i) {
        const Point& a = points[i];
        const Point& b = points[(i + 1) % count];
        reversed ? addEdge(b, a, layer) : addEdge(a, b, layer);
    }
}

// Into the box's own coordinates, split where the edge leaves the box sideways: what lies left of the box
// counts as a vertical edge on its left side (the rows still fill from there), what lies right of it is
// dropped.
void BoardRaster::addEdge(Point a, Point b, int layer) {
    a.x -= left_, a.y -= top_, b.x -= left_, b.y -= top_;
    const double x1 = boxWidth_;
    if (a.x >= 0 && a.x <= x1 && b.x >= 0 && b.x <= x1) return accumulate(a.x, a.y, b.x, b.y, layer);
    std::array<double, 4> ts{0, 1, 1, 1};
    int n = 1;
    for (const double x : {0.0, x1})
        if ((a.x - x) * (b.x - x) < 0) ts[std::size_t(n++)] = (x - a.x) / (b.x - a.x);
    ts[std::size_t(n++)] = 1;
    if (n == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
    for (int i = 0; i + 1 < n; ++i) {
        const double t0 = ts[std::size_t(i)], t1 = ts[std::size_t(i + 1)];
        double px = a.x + (b.x - a.x) * t0, py = a.y + (b.y - a.y) * t0;
        double qx = a.x + (b.x - a.x) * t1, qy = a.y + (b.y - a.y) * t1;
        const double mid = (px + qx) / 2;
        if (mid >= x1) continue;
        if (mid <= 0) {
            px = qx = 0;
        } else {
            px = std::clamp(px, 0.0, x1);
            qx = std::clamp(qx, 0.0, x1);
        }
        accumulate(px, py, qx, qy, layer);
    }
}

// Adds the signed area an edge contributes to each cell of the rows it crosses; summed along a row, the cells
// give each pixel's covered fraction. In a row slice of height dy, the share of pixel c lying right of an
// edge that runs from x0 to x1 is g(c + 1) − g(c), with g(X) = ∫ clamp((t − x0) / (x1 − x0), 0, 1) dt up to X.
void BoardRaster::accumulate(double xa, double ya, double xb, double yb, int layer) {
    if (ya == yb) return;
    float dir = 1;
    if (ya > yb) {
        std::swap(xa, xb);
        std::swap(ya, yb);
        dir = -1;
    }
    const double height = boxHeight_, width = boxWidth_;
    if (yb <= 0 || ya >= height) return;
    const double dxdy = (xb - xa) / (yb - ya);
    double y = ya, x = xa;
    if (y < 0) {
        x -= y * dxdy;
        y = 0;
    }
    // Rows below the ones written need nothing; rows above them are walked for where the edge leaves them.
    const double yEnd = std::min(yb, std::min(height, double(rowEnd_ - top_)));
    const int firstWritten = rowBegin_ - top_;
    int row = int(y);
    float* cells = cells_[layer].data() + std::size_t(row) * std::size_t(rowWidth_);
    for (; y < yEnd; ++row, cells += rowWidth_) {
        const double yNext = std::min(double(row + 1), yEnd);
        const double xNext = x + dxdy * (yNext - y);
        const double yTop = std::exchange(y, yNext), xTop = std::exchange(x, xNext);
        if (row < firstWritten) continue;
        const float d = float(yNext - yTop) * dir;
        double x0 = std::clamp(std::min(xTop, xNext), 0.0, width);
        double x1 = std::clamp(std::max(xTop, xNext), 0.0, width);
        const int c0 = int(x0);
        int last;
        if (x1 - x0 < 1e-9 || int(x1) == c0) {
            // Within one column: the part of the pixel right of the edge, then the rest of the row.
            const float m = float((x0 + x1) * 0.5 - c0);
            cells[c0] += d * (1 - m);
            cells[c0 + 1] += d * m;
            last = c0 + 1;
        } else {
            const double inverse = 1 / (x1 - x0);
            const int c1 = int(x1);
            double previous = (c0 + 1 - x0) * (c0 + 1 - x0) * 0.5 * inverse;
            cells[c0] += d * float(previous);
            for (int c = c0 + 1; c < c1; ++c) {
                const double covered = (2 * (c - x0) + 1) * 0.5 * inverse;
                cells[c] += d * float(covered - previous);
                previous = covered;
            }
            const double covered = (x1 - x0) * 0.5 + (c1 + 1 - x1) - (c1 - x0) * (c1 - x0) * 0.5 * inverse;
            cells[c1] += d * float(covered - previous);
            cells[c1 + 1] += d * float(1 - covered);
            last = c1 + 1;
        }
        rowMin_[std::size_t(row)] = std::min(rowMin_[std::size_t(row)], c0);
        rowMax_[std::size_t(row)] = std::max(rowMax_[std::size_t(row)], last);
    }
}

// With `fetchAhead` the rows a few ahead are asked for while one is blended.
template <bool EvenOdd>
void BoardRaster::blend(std::uint32_t premultiplied, bool fetchAhead) {
    const auto fetchRow = [&](int r) {
        const int from = rowMin_[std::size_t(r)], last = std::min(rowMax_[std::size_t(r)], boxWidth_ - 1);
        if (from <= last) prefetchSpan(line(top_ + r) + left_ + from, last - from + 1);
    };
    if (fetchAhead)
        for (int r = 0; r < std::min(boxHeight_, prefetchRows); ++r) fetchRow(r);
    for (int r = 0; r < boxHeight_; ++r) {
        if (fetchAhead && r + prefetchRows < boxHeight_) fetchRow(r + prefetchRows);
        const int last = rowMax_[std::size_t(r)];
        if (last < 0) continue;
        float* cells = cells_[0].data() + std::size_t(r) * std::size_t(rowWidth_);
        std::uint32_t* pixels = line(top_ + r) + left_;
        float sum = 0;
        int c = rowMin_[std::size_t(r)];
        while (c <= last) {
            if (cells[c] != 0) {
                sum += cells[c];
                cells[c] = 0;
                const float coverage = board_raster::coverageOf<EvenOdd>(sum);
                if (c < boxWidth_ && coverage >= 1.0f / 512) board_raster::over(pixels[c], board_raster::scaled(premultiplied, coverage));
                ++c;
                continue;
            }
            // A stretch of empty cells keeps the coverage it starts with.
            const float* layers[1] = {cells};
            const int end = board_raster::nextTouched<1>(layers, c + 1, last);
            const float coverage = board_raster::coverageOf<EvenOdd>(sum);
            if (coverage >= 1.0f / 512) board_raster::blendRun(pixels + c, std::min(end, boxWidth_) - c, board_raster::scaled(premultiplied, coverage));
            c = end;
        }
        // Right of the last touched cell the coverage holds (a shape cut by the image's right edge).
        const float coverage = board_raster::coverageOf<EvenOdd>(sum);
        if (coverage >= 1.0f / 512)
            board_raster::blendRun(pixels + last + 1, boxWidth_ - last - 1, board_raster::scaled(premultiplied, coverage));
        rowMin_[std::size_t(r)] = INT_MAX;
        rowMax_[std::size_t(r)] = -1;
    }
}

void BoardRaster::blendTwo(std::uint32_t inner, std::uint32_t ring) {
    for (int r = 0; r < boxHeight_; ++r) {
        const int last = rowMax_[std::size_t(r)];
        if (last < 0) continue;
        float* outerCells = cells_[0].data() + std::size_t(r) * std::size_t(rowWidth_);
        float* innerCells = cells_[1].data() + std::size_t(r) * std::size_t(rowWidth_);
        std::uint32_t* pixels = line(top_ + r) + left_;
        float outerSum = 0, innerSum = 0;
        auto lay = [&](std::uint32_t* at, int count) {
            const float inside = board_raster::coverageOf(innerSum);
            const float around = std::max(board_raster::coverageOf(outerSum) - inside, 0.0f);
            if (inside >= 1.0f / 512) board_raster::blendRun(at, count, board_raster::scaled(inner, inside));
            if (around >= 1.0f / 512) board_raster::blendRun(at, count, board_raster::scaled(ring, around));
        };
        int c = rowMin_[std::size_t(r)];
        while (c <= last) {
            if (outerCells[c] != 0 || innerCells[c] != 0) {
                outerSum += outerCells[c];
                innerSum += innerCells[c];
                outerCells[c] = innerCells[c] = 0;
                if (c < boxWidth_) lay(pixels + c, 1);
                ++c;
                continue;
            }
            const float* layers[2] = {outerCells, innerCells};
            const int end = board_raster::nextTouched<2>(layers, c + 1, last);
            lay(pixels + c, std::min(end, boxWidth_) - c);
            c = end;
        }
        lay(pixels + last + 1, boxWidth_ - last - 1);
        rowMin_[std::size_t(r)] = INT_MAX;
        rowMax_[std::size_t(r)] = -1;
    }
}

void BoardRaster::fillPolygon(const QPointF* points, int count, const QColor& color) {
    if (count < 3 || color.alpha() == 0) return;
    Point device[maxPoints];
    if (!bits_ || !mapPoints(points, count, device)) {
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(color);
        painter_.drawPolygon(points, count, Qt::WindingFill);
        painter_.restore();
        return;
    }
    if (!beginBox(device, count)) return;
    addContour(device, count, false, 0);
    blend(qPremultiply(color.rgba()));
}

void BoardRaster::fillWall(const QPointF& base0, const QPointF& base1, double height, const QColor& color) {
    if (!(height > 0) || color.alpha() == 0) return;
    double x0 = base0.x() * scaleX_ + dx_, y0 = base0.y() * scaleY_ + dy_;
    double x1 = base1.x() * scaleX_ + dx_, y1 = base1.y() * scaleY_ + dy_;
    const double rise = height * scaleY_;
    if (!bits_ || scaleY_ <= 0 || !std::isfinite(x0 + y0 + x1 + y1 + rise)) {
        const QPointF quad[4] = {base0, base1, base1 - QPointF(0, height), base0 - QPointF(0, height)};
        return fillPolygon(quad, 4, color);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (!(x1 - x0 > 1e-9) || x1 <= 0 || x0 >= width_) return;
    if (!(std::max(y0, y1) > rowBegin_) || !(std::min(y0, y1) - rise < rowEnd_)) return;
    const double slope = (y1 - y0) / (x1 - x0);
    const std::uint32_t premultiplied = qPremultiply(color.rgba());
    const int first = std::max(int(std::floor(x0)), 0), last = std::min(int(std::ceil(x1)) - 1, width_ - 1);
    // Within a column the wall is the run between its top and bottom edges at the column's centre.
    auto bottomAt = [&](int c) { return y0 + slope * (std::clamp(c + 0.5, x0, x1) - x0); };
    auto pixelAt = [&](int c, int r, double along, double bottom, double top, std::uint32_t body) {
        std::uint32_t& pixel = line(r)[c];
        const double across = std::min(double(r + 1), bottom) - std::max(double(r), top);
        if (across >= 1) {
            pixel = body + board_raster::byteMul(pixel, 255 - (body >> 24));
        } else if (across > 0) {
            const float coverage = float(across * along);
            if (coverage >= 1.0f / 512) board_raster::over(pixel, board_raster::scaled(premultiplied, coverage));
        }
    };
    auto column = [&](int c) {
        const double along = std::min(double(c + 1), x1) - std::max(double(c), x0);
        if (along <= 0) return;
        const double bottom = bottomAt(c), top = bottom - rise;
        if (!(bottom > 0) || !(top < height_)) return;
        const int rowFirst = std::max(int(std::floor(top)), rowBegin_), rowLast = std::min(int(bottom), rowEnd_ - 1);
        const std::uint32_t body = board_raster::scaled(premultiplied, float(along));
        for (int r = rowFirst; r <= rowLast; ++r) pixelAt(c, r, along, bottom, top, body);
    };
    // Columns the wall's sides cut pixel by pixel; the whole columns between them as rows, where every pixel
    // the run covers whole takes the same colour.
    const int inFirst = std::max(first, int(std::ceil(x0))), inLast = std::min(last, int(std::floor(x1)) - 1);
    if (inFirst > inLast) {
        for (int c = first; c <= last; ++c) column(c);
        return;
    }
    for (int c = first; c < inFirst; ++c) column(c);
    for (int c = inLast + 1; c <= last; ++c) column(c);
    // Per whole column, its fully covered rows [fullFirst, fullLast]; both follow the bottom edge, so walked
    // against the slope they never decrease, and each row's covered columns are one span.
    const int count = inLast - inFirst + 1;
    const bool rising = slope < 0;
    auto columnAt = [&](int i) { return rising ? inLast - i : inFirst + i; };
    fullFirst_.resize(std::size_t(count));
    fullLast_.resize(std::size_t(count));
    int rowMin = height_, rowMax = -1;
    for (int i = 0; i < count; ++i) {
        const int c = columnAt(i);
        const double bottom = bottomAt(c), top = bottom - rise;
        const int ff = int(std::clamp(std::ceil(top), 0.0, double(height_)));
        const int fl = int(std::clamp(std::floor(bottom) - 1, -1.0, double(height_ - 1)));
        fullFirst_[std::size_t(i)] = ff;
        fullLast_[std::size_t(i)] = fl;
        rowMin = std::min(rowMin, ff), rowMax = std::max(rowMax, fl);
        if (!(bottom > 0) || !(top < height_)) continue;
        // The cut pixels above and below the whole ones.
        const int rowFirst = std::max(int(std::floor(top)), rowBegin_), rowLast = std::min(int(bottom), rowEnd_ - 1);
        for (int r = rowFirst; r <= rowLast && r < ff; ++r) pixelAt(c, r, 1, bottom, top, premultiplied);
        for (int r = std::max({fl + 1, ff, rowFirst}); r <= rowLast; ++r) pixelAt(c, r, 1, bottom, top, premultiplied);
    }
    const auto firstBegin = fullFirst_.begin(), firstEnd = firstBegin + count;
    const auto lastBegin = fullLast_.begin(), lastEnd = lastBegin + count;
    for (int r = std::max(rowMin, rowBegin_); r <= std::min(rowMax, rowEnd_ - 1); ++r) {
        const int begin = int(std::lower_bound(lastBegin, lastEnd, r) - lastBegin);
        const int end = int(std::upper_bound(firstBegin, firstEnd, r) - firstBegin);
        if (begin >= end) continue;
        const int from = rising ? columnAt(end - 1) : columnAt(begin);
        board_raster::blendRun(line(r) + from, end - begin, premultiplied);
    }
}

void BoardRaster::fillRing(const QPointF* outer, int outerCount, const QPointF* inner, int innerCount,
                           const QColor& color) {
    if (outerCount < 3 || color.alpha() == 0) return;
    if (innerCount < 3) return fillPolygon(outer, outerCount, color);
    Point o[maxPoints], i[maxPoints];
    if (!bits_ || !mapPoints(outer, outerCount, o) || !mapPoints(inner, innerCount, i)) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(QPolygonF(QList<QPointF>(outer, outer + outerCount)));
        path.addPolygon(QPolygonF(QList<QPointF>(inner, inner + innerCount)));
        painter_.fillPath(path, color);
        return;
    }
    if (!beginBox(o, outerCount)) return;
    // The inner contour runs against the outer one, so the covered areas cancel inside it.
    const bool sameTurn = (signedArea(outer, outerCount) > 0) == (signedArea(inner, innerCount) > 0);
    addContour(o, outerCount, false, 0);
    addContour(i, innerCount, sameTurn, 0);
    blend(qPremultiply(color.rgba()));
}

void BoardRaster::fillContours(const QPointF* points, const int* ends, int contours, const QColor& color,
                               double opacity, bool evenOdd, const QTransform& toDevice) {
    if (!bits_ || contours < 1) return;
    const double alpha = color.alphaF() * std::clamp(opacity, 0.0, 1.0);
    const QRgb source = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(alpha * 255 + 0.5)));
    const int count = ends[contours - 1];
    if (qAlpha(source) == 0 || count < 3) return;
    mapped_.resize(std::size_t(count));
    // An affine transform mapped here in the order QTransform::map uses (same results, without a call per point).
    const bool affine = toDevice.type() < QTransform::TxProject;
    const double m11 = toDevice.m11(), m12 = toDevice.m12(), m21 = toDevice.m21(), m22 = toDevice.m22();
    const double dx = toDevice.dx(), dy = toDevice.dy();
    for (int i = 0; i < count; ++i) {
        const QPointF& q = points[i];
        const QPointF p = affine ? QPointF(m11 * q.x() + m21 * q.y() + dx, m12 * q.x() + m22 * q.y() + dy)
                                 : toDevice.map(q);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        mapped_[std::size_t(i)] = {p.x(), p.y()};
    }
    if (!beginBox(mapped_.data(), count)) return;
    // A small box is fetched whole while its edges are laid down, a larger one row by row ahead as it is blended.
    const bool fetchedWhole = boxWidth_ * boxHeight_ <= prefetchWholeBox;
    if (fetchedWhole)
        for (int r = 0; r < boxHeight_; ++r) prefetchSpan(line(top_ + r) + left_, boxWidth_);
    int begin = 0;
    for (int c = 0; c < contours; ++c) {
        addContour(mapped_.data() + begin, ends[c] - begin, false, 0);
        begin = ends[c];
    }
    evenOdd ? blend<true>(source, !fetchedWhole) : blend<false>(source, !fetchedWhole);
}

void BoardRaster::blit(const QImage& sprite, int x, int y, double opacity) {
    if (!bits_ || sprite.format() != QImage::Format_ARGB32_Premultiplied) return;
    const unsigned fade = unsigned(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
    if (fade == 0) return;
    const int x0 = std::max(0, x), x1 = std::min(width_, x + sprite.width());
    const int y0 = std::max(rowBegin_, y), y1 = std::min(rowEnd_, y + sprite.height());
    if (x1 <= x0 || y1 <= y0) return;
    const bool fetchedWhole = (x1 - x0) * (y1 - y0) <= prefetchWholeBox;
    for (int row = y0; row < (fetchedWhole ? y1 : std::min(y1, y0 + prefetchRows)); ++row)
        prefetchSpan(line(row) + x0, x1 - x0);
    for (int row = y0; row < y1; ++row) {
        if (!fetchedWhole && row + prefetchRows < y1) prefetchSpan(line(row + prefetchRows) + x0, x1 - x0);
        const auto* in = reinterpret_cast<const QRgb*>(sprite.constScanLine(row - y)) + (x0 - x);
        board_raster::blendSprite(line(row) + x0, in, x1 - x0, fade);
    }
}

void BoardRaster::fillCap(const QPointF* outer, int outerCount, const QPointF* inner, int innerCount,
                          const QColor& innerColor, const QColor& ringColor) {
    Point o[maxPoints], i[maxPoints];
    if (!bits_ || outerCount < 3 || innerCount < 3 || !mapPoints(outer, outerCount, o) ||
        !mapPoints(inner, innerCount, i)) {
        fillPolygon(inner, innerCount, innerColor);
        fillRing(outer, outerCount, inner, innerCount, ringColor);
        return;
    }
    if (!beginBox(o, outerCount)) return;
    if (cells_[1].size() < cells_[0].size()) cells_[1].resize(cells_[0].size(), 0.0f);
    addContour(o, outerCount, false, 0);
    addContour(i, innerCount, false, 1);
    blendTwo(qPremultiply(innerColor.rgba()), qPremultiply(ringColor.rgba()));
}

}  // namespace tessavo
