#include "Views/Map/BoardRaster.h"

#include "Views/Map/RasterRowBand.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tessavo {

namespace {

// x × a / 255 on each byte of a premultiplied pixel.
inline std::uint32_t byteMul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t t = (x & 0xff00ffu) * a;
    t = (t + ((t >> 8) & 0xff00ffu) + 0x800080u) >> 8;
    t &= 0xff00ffu;
    x = ((x >> 8) & 0xff00ffu) * a;
    x = x + ((x >> 8) & 0xff00ffu) + 0x800080u;
    x &= 0xff00ff00u;
    return x | t;
}

inline std::uint32_t scaled(std::uint32_t premultiplied, float coverage) {
    return coverage >= 0.998f ? premultiplied : byteMul(premultiplied, std::uint32_t(coverage * 255 + 0.5f));
}

inline void over(std::uint32_t& pixel, std::uint32_t source) { pixel = source + byteMul(pixel, 255 - (source >> 24)); }

// Lays one premultiplied colour over `count` pixels, four at a time where the processor allows.
void blendRun(std::uint32_t* pixels, int count, std::uint32_t source) {
    if (count <= 0 || source == 0) return;
    const std::uint32_t inverse = 255 - (source >> 24);
    int i = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(int(source));
    const __m128i factor = _mm_set1_epi16(short(inverse));
    const __m128i zero = _mm_setzero_si128();
    const __m128i rounding = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + i));
        __m128i low = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), factor);
        __m128i high = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), factor);
        low = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), rounding), 8);
        high = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), rounding), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels + i), _mm_add_epi8(_mm_packus_epi16(low, high), colour));
    }
#endif
    for (; i < count; ++i) pixels[i] = source + byteMul(pixels[i], inverse);
}

// floor() of a value well within the range of int, without the library call the baseline instruction set
// needs for it.
inline int floorToInt(float v) {
    const int i = int(v);
    return i - int(v < float(i));
}

inline float coverageOf(float sum) { return std::min(std::abs(sum), 1.0f); }

// The first cell from `from` on (at most `last + 1`) that is not zero in any of the layers.
template <int Layers>
inline int nextTouched(const float* const* cells, int from, int last) {
#if defined(__SSE2__)
    const __m128 zero = _mm_setzero_ps();
    while (from + 3 <= last) {
        int mask = 0;
        for (int layer = 0; layer < Layers; ++layer)
            mask |= _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(cells[layer] + from), zero));
        if (mask) return from + __builtin_ctz(unsigned(mask));
        from += 4;
    }
#endif
    for (; from <= last; ++from)
        for (int layer = 0; layer < Layers; ++layer)
            if (cells[layer][from] != 0) return from;
    return from;
}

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

BoardRaster::BoardRaster(QPainter& painter) : painter_(painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image || !painter.paintEngine() ||
        painter.paintEngine()->type() != QPaintEngine::Raster)
        return;
    auto* image = static_cast<QImage*>(device);
    const std::optional<RasterRows> rows =
        painter.hasClipping() ? ScopedRasterRows::rowsFor(painter) : std::optional<RasterRows>(RasterRows{0, INT_MAX});
    if (!rows || image->format() != QImage::Format_ARGB32_Premultiplied || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return;
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxScale) return;
    scaleX_ = transform.m11();
    scaleY_ = transform.m22();
    dx_ = transform.dx();
    dy_ = transform.dy();
    // Through the constant accessor: the painter already holds the image unshared, and the other accessor
    // would detach it should anything else hold a copy.
    bits_ = const_cast<uchar*>(image->constBits());
    stride_ = image->bytesPerLine();
    width_ = image->width();
    height_ = image->height();
    rowBegin_ = std::clamp(rows->begin, 0, height_);
    rowEnd_ = std::clamp(rows->end, rowBegin_, height_);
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
    const std::size_t cells = std::size_t(rowWidth_) * std::size_t(boxHeight_);
    for (auto& layer : cells_)
        if (layer.size() < cells) layer.resize(cells, 0.0f);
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
    while (y < yEnd) {
        const double yNext = std::min(double(row + 1), yEnd);
        const double xNext = x + dxdy * (yNext - y);
        if (row < firstWritten) {
            y = yNext;
            x = xNext;
            ++row;
            cells += rowWidth_;
            continue;
        }
        const float d = float(yNext - y) * dir;
        double x0 = std::clamp(std::min(x, xNext), 0.0, width);
        double x1 = std::clamp(std::max(x, xNext), 0.0, width);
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
        y = yNext;
        x = xNext;
        ++row;
        cells += rowWidth_;
    }
}

void BoardRaster::blend(std::uint32_t premultiplied) {
    for (int r = 0; r < boxHeight_; ++r) {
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
                const float coverage = coverageOf(sum);
                if (c < boxWidth_ && coverage >= 1.0f / 512) over(pixels[c], scaled(premultiplied, coverage));
                ++c;
                continue;
            }
            // A stretch of empty cells keeps the coverage it starts with.
            const float* layers[1] = {cells};
            const int end = nextTouched<1>(layers, c + 1, last);
            const float coverage = coverageOf(sum);
            if (coverage >= 1.0f / 512) blendRun(pixels + c, std::min(end, boxWidth_) - c, scaled(premultiplied, coverage));
            c = end;
        }
        // Right of the last touched cell the coverage holds (a shape cut by the image's right edge).
        const float coverage = coverageOf(sum);
        if (coverage >= 1.0f / 512)
            blendRun(pixels + last + 1, boxWidth_ - last - 1, scaled(premultiplied, coverage));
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
            const float inside = coverageOf(innerSum);
            const float around = std::max(coverageOf(outerSum) - inside, 0.0f);
            if (inside >= 1.0f / 512) blendRun(at, count, scaled(inner, inside));
            if (around >= 1.0f / 512) blendRun(at, count, scaled(ring, around));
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
            const int end = nextTouched<2>(layers, c + 1, last);
            lay(pixels + c, std::min(end, boxWidth_) - c);
            c = end;
        }
        lay(pixels + last + 1, boxWidth_ - last - 1);
        rowMin_[std::size_t(r)] = INT_MAX;
        rowMax_[std::size_t(r)] = -1;
    }
}

// A line at most about a pixel and a half wide, walked column by column (row by row when steep): in each
// column it is a run of its thickness across that column, and each pixel takes the part of the run it holds.
// Its ends reach 0.39 of the width beyond the end points, as much ink as a round cap. `copies` further lines,
// each `step` device pixels higher up the screen than the one before, are laid in the same walk (a wall's
// layer grooves): one colour, so the order in which the copies meet a pixel changes nothing.
void BoardRaster::strokeThinLine(Point p, Point q, double width, std::uint32_t premultiplied, int copies,
                                 double step) {
    double ex = q.x - p.x, ey = q.y - p.y;
    const double length = std::sqrt(ex * ex + ey * ey);
    if (!(length > 1e-9)) return;
    const double reach = 0.39 * width / length;
    p = {p.x - ex * reach, p.y - ey * reach};
    q = {q.x + ex * reach, q.y + ey * reach};
    const bool steep = std::abs(q.y - p.y) > std::abs(q.x - p.x);
    if (steep) {
        // Copies move along the walk here: each is a line of its own.
        for (int k = 0; k <= copies; ++k) {
            const double shift = k * step;
            strokeSteepLine(p.y - shift, q.y - shift, p.x, q.x, width * length * (1 + 2 * reach), premultiplied);
        }
        return;
    }
    double u0 = p.x, u1 = q.x, v0 = p.y, v1 = q.y;
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double du = u1 - u0;
    const double slope = (v1 - v0) / du;
    const float half = float(width * (length * (1 + 2 * reach)) / du / 2);
    if (!(u1 > 0) || !(u0 < width_)) return;
    // Nothing of it or its copies in the rows written.
    const double reachY = double(half) + 1;
    if (!(std::max(v0, v1) + reachY > rowBegin_) || !(std::min(v0, v1) - copies * step - reachY < rowEnd_)) return;
    const int first = std::max(int(std::floor(std::max(u0, -1.0))), 0);
    const int last = std::min(int(std::ceil(std::min(u1, width_ + 1.0))) - 1, width_ - 1);
    const float limit = float(height_);
    const bool thin = 2 * half <= 1;
    auto lay = [premultiplied](std::uint32_t& pixel, float ink) {
        const int alpha = int(std::min(ink, 255.0f) + 0.5f);
        if (alpha > 0) over(pixel, alpha >= 255 ? premultiplied : byteMul(premultiplied, std::uint32_t(alpha)));
    };
    // In a band, a column's copies that lie wholly above or below its rows are skipped (a wall's grooves are
    // many copies and most of them miss a band the wall only reaches into).
    const bool banded = rowBegin_ > 0 || rowEnd_ < height_;
    for (int c = first; c <= last; ++c) {
        const double along = std::min(double(c + 1), u1) - std::max(double(c), u0);
        if (along <= 0) continue;
        const float centre = float(v0 + slope * (std::clamp(c + 0.5, u0, u1) - u0));
        const float weight = float(std::min(along, 1.0)) * 255.0f;
        int kFirst = 0, kLast = copies;
        if (banded && step > 0) {
            // Copy k spans centre - k step ± half; a copy kept here may still miss the rows, the loop checks.
            const double top = double(centre) + double(half);
            kFirst = int(std::clamp(std::floor((top - rowEnd_) / step), 0.0, double(copies) + 1));
            kLast = int(std::clamp(std::ceil((top - rowBegin_) / step) + 1, -1.0, double(copies)));
        }
        for (int k = kFirst; k <= kLast; ++k) {
            const float lo = centre - float(k * step) - half, hi = lo + 2 * half;
            if (!(hi > 0) || !(lo < limit)) continue;
            if (thin) {
                // No thicker than a pixel: the row holding its upper edge and the one below, without a loop.
                const int r = floorToInt(lo);
                if (r >= rowBegin_ && r < rowEnd_) lay(line(r)[c], (std::min(float(r + 1), hi) - lo) * weight);
                if (r + 1 >= rowBegin_ && r + 1 < rowEnd_) lay(line(r + 1)[c], (hi - float(r + 1)) * weight);
                continue;
            }
            const int rowFirst = std::max(floorToInt(lo), rowBegin_), rowLast = std::min(int(hi), rowEnd_ - 1);
            for (int r = rowFirst; r <= rowLast; ++r)
                lay(line(r)[c], (std::min(float(r + 1), hi) - std::max(float(r), lo)) * weight);
        }
    }
}

// A steep thin line, walked row by row from `u0` to `u1` (rows), its centre moving from column `v0` to `v1`;
// `area` is its width times its length.
void BoardRaster::strokeSteepLine(double u0, double u1, double v0, double v1, double area,
                                  std::uint32_t premultiplied) {
    if (u0 > u1) {
        std::swap(u0, u1);
        std::swap(v0, v1);
    }
    const double du = u1 - u0;
    if (!(du > 1e-9)) return;
    const double slope = (v1 - v0) / du;
    const float half = float(area / du / 2);
    if (!(u1 > 0) || !(u0 < height_)) return;
    const int first = std::max(int(std::floor(std::max(u0, -1.0))), rowBegin_);
    const int last = std::min(int(std::ceil(std::min(u1, height_ + 1.0))) - 1, rowEnd_ - 1);
    const float limit = float(width_);
    for (int r = first; r <= last; ++r) {
        const double along = std::min(double(r + 1), u1) - std::max(double(r), u0);
        if (along <= 0) continue;
        const float centre = float(v0 + slope * (std::clamp(r + 0.5, u0, u1) - u0));
        const float lo = centre - half, hi = centre + half;
        if (!(hi > 0) || !(lo < limit)) continue;
        const float weight = float(std::min(along, 1.0)) * 255.0f;
        const int columnFirst = std::max(floorToInt(lo), 0), columnLast = std::min(int(hi), width_ - 1);
        std::uint32_t* pixels = line(r);
        for (int c = columnFirst; c <= columnLast; ++c) {
            const float across = std::min(float(c + 1), hi) - std::max(float(c), lo);
            const int alpha = int(std::min(across * weight, 255.0f) + 0.5f);
            if (alpha <= 0) continue;
            over(pixels[c], alpha >= 255 ? premultiplied : byteMul(premultiplied, std::uint32_t(alpha)));
        }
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
            pixel = body + byteMul(pixel, 255 - (body >> 24));
        } else if (across > 0) {
            const float coverage = float(across * along);
            if (coverage >= 1.0f / 512) over(pixel, scaled(premultiplied, coverage));
        }
    };
    auto column = [&](int c) {
        const double along = std::min(double(c + 1), x1) - std::max(double(c), x0);
        if (along <= 0) return;
        const double bottom = bottomAt(c), top = bottom - rise;
        if (!(bottom > 0) || !(top < height_)) return;
        const int rowFirst = std::max(int(std::floor(top)), rowBegin_), rowLast = std::min(int(bottom), rowEnd_ - 1);
        const std::uint32_t body = scaled(premultiplied, float(along));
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
        blendRun(line(r) + from, end - begin, premultiplied);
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
    addContour(o, outerCount, false, 0);
    addContour(i, innerCount, false, 1);
    blendTwo(qPremultiply(innerColor.rgba()), qPremultiply(ringColor.rgba()));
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
            const Point p{lines[i].x1() * scaleX_ + dx_, lines[i].y1() * scaleY_ + dy_};
            const Point q{lines[i].x2() * scaleX_ + dx_, lines[i].y2() * scaleY_ + dy_};
            if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(q.x) && std::isfinite(q.y))
                strokeThinLine(p, q, width * scale, premultiplied, 0, 0);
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
        for (int k = 0; k <= 4; ++k) {
            const double angle = M_PI / 2 - M_PI * k / 4;
            shape[std::size_t(m++)] = q + (u * std::cos(angle) + n * std::sin(angle)) * half;
        }
        for (int k = 0; k <= 4; ++k) {
            const double angle = -M_PI / 2 - M_PI * k / 4;
            shape[std::size_t(m++)] = p + (u * std::cos(angle) + n * std::sin(angle)) * half;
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
