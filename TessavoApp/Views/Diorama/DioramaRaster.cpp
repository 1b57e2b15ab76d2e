#include "Views/Diorama/DioramaRaster.h"

#include "Views/Map/BoardRasterPixels.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tessavo {

namespace {

// Every channel times a / 256 (a up to 256).
inline QRgb scaled(QRgb x, unsigned a) {
    const unsigned t = (((x & 0xff00ff) * a) >> 8) & 0xff00ff;
    const unsigned h = (((x >> 8) & 0xff00ff) * a) & 0xff00ff00;
    return t | h;
}

// Asks for the cache lines of `bytes` bytes from `p` ahead of their use. Rows of the frame lie a page or more
// apart, so the processor cannot guess them; waiting for each in turn cost more than the blending itself.
inline void prefetchSpan(const std::uint8_t* p, qsizetype bytes) {
    for (qsizetype i = 0; i < bytes; i += 64) __builtin_prefetch(p + i, 1, 3);
    __builtin_prefetch(p + bytes - 1, 1, 3);
}

// Rows are fetched this far ahead of the one being blended.
constexpr int prefetchRows = 8;
// Boxes of at most this many pixels are fetched whole before their edges are laid down.
constexpr int prefetchWholeBox = 4096;

}  // namespace

void DioramaRaster::addEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    if (y0 >= boxHeight_ || y1 <= 0) return;
    // Box coordinates; x clamped into the box (what lies left of it still counts for the rows' sums).
    const double w = boxWidth_;
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
        x -= y0 * dxdy;
        y0 = 0;
    }
    // Both ends are at or above 0 here, so truncation rounds down.
    // Rows below the ones written need nothing; rows above them are walked for where the edge leaves them.
    const int rowEnd = int(std::min(double(std::min(boxHeight_, rowEnd_ - top_)), std::ceil(y1)));
    const int firstWritten = rowBegin_ - top_;
    const int stride = boxWidth_ + 2;
    int y = int(y0);
    float* row = cells_.data() + std::size_t(y) * std::size_t(stride);
    int* rowMin = rowMin_.data();
    int* rowMax = rowMax_.data();
    double top = y0;
    for (; y < rowEnd; ++y, row += stride) {
        const double bottom = std::min(double(y + 1), y1);
        const double dy = bottom - top;
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        const double xTop = std::exchange(x, xnext);
        top = bottom;
        if (y < firstWritten) continue;
        double a = std::clamp(xTop, 0.0, w), b = std::clamp(xnext, 0.0, w);
        if (a > b) std::swap(a, b);
        const int ai = int(a);
        int bi = int(b);
        if (double(bi) < b) ++bi;
        rowMin[y] = std::min(rowMin[y], ai);
        rowMax[y] = std::max(rowMax[y], bi + 1);
        if (bi <= ai + 1) {
            const double mid = 0.5 * (a + b) - ai;
            row[ai] += float(d - d * mid);
            row[ai + 1] += float(d * mid);
        } else {
            const double s = 1 / (b - a);
            const double af = a - ai;
            const double a0 = 0.5 * s * (1 - af) * (1 - af);
            const double bf = b - bi + 1;
            const double am = 0.5 * s * bf * bf;
            row[ai] += float(d * a0);
            if (bi == ai + 2) {
                row[ai + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - af);
                row[ai + 1] += float(d * (a1 - a0));
                const float step = float(d * s);
                for (int xi = ai + 2; xi < bi - 1; ++xi) row[xi] += step;
                const double a2 = a1 + (bi - ai - 3) * s;
                row[bi - 1] += float(d * (1 - a2 - am));
            }
            row[bi] += float(d * am);
        }
    }
}

void DioramaRaster::fill(const QPointF* points, const int* ends, int contours, const QColor& color, double opacity,
                         bool evenOdd, const QTransform& toDevice) {
    if (!bits_ || contours < 1) return;
    const double alpha = color.alphaF() * std::clamp(opacity, 0.0, 1.0);
    const QRgb source = qPremultiply(qRgba(color.red(), color.green(), color.blue(), int(alpha * 255 + 0.5)));
    if (qAlpha(source) == 0) return;
    const int count = ends[contours - 1];
    if (count < 3) return;
    // Device points and their box.
    thread_local std::vector<QPointF> mapped;
    mapped.resize(std::size_t(count));
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    // An affine transform mapped here in the order QTransform::map uses (same results, without a call per point).
    const bool affine = toDevice.type() < QTransform::TxProject;
    const double m11 = toDevice.m11(), m12 = toDevice.m12(), m21 = toDevice.m21(), m22 = toDevice.m22();
    const double dx = toDevice.dx(), dy = toDevice.dy();
    for (int i = 0; i < count; ++i) {
        const QPointF& q = points[i];
        const QPointF p = affine ? QPointF(m11 * q.x() + m21 * q.y() + dx, m12 * q.x() + m22 * q.y() + dy)
                                 : toDevice.map(q);
        if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return;
        mapped[std::size_t(i)] = p;
        minX = std::min(minX, p.x());
        maxX = std::max(maxX, p.x());
        minY = std::min(minY, p.y());
        maxY = std::max(maxY, p.y());
    }
    // Clamped as reals first: a shape far off the image must not overflow the conversion to pixels.
    left_ = int(std::clamp(std::floor(minX), 0.0, double(width_)));
    top_ = int(std::clamp(std::floor(minY), 0.0, double(height_)));
    const int right = int(std::clamp(std::ceil(maxX) + 1, 0.0, double(width_)));
    const int bottom = int(std::clamp(std::ceil(maxY) + 1, 0.0, double(height_)));
    if (right <= left_ || bottom <= top_ || bottom <= rowBegin_ || top_ >= rowEnd_) return;
    boxWidth_ = right - left_;
    boxHeight_ = bottom - top_;
    const std::size_t stride = std::size_t(boxWidth_) + 2;
    if (cells_.size() < stride * std::size_t(boxHeight_)) cells_.resize(stride * std::size_t(boxHeight_), 0.0f);
    rowMin_.assign(std::size_t(boxHeight_), boxWidth_ + 2);
    rowMax_.assign(std::size_t(boxHeight_), -1);
    // A small box is fetched whole now, while its edges are laid down; a larger one row by row ahead below.
    const bool fetchedWhole = boxWidth_ * boxHeight_ <= prefetchWholeBox;
    if (fetchedWhole)
        for (int y = 0; y < boxHeight_; ++y) prefetchSpan(bits_ + (top_ + y) * stride_ + left_ * 4, boxWidth_ * 4);
    int begin = 0;
    for (int c = 0; c < contours; ++c) {
        const int end = ends[c];
        for (int i = begin; i < end; ++i) {
            const QPointF& p = mapped[std::size_t(i)];
            const QPointF& q = mapped[std::size_t(i + 1 < end ? i + 1 : begin)];
            addEdge(p.x() - left_, p.y() - top_, q.x() - left_, q.y() - top_);
        }
        begin = end;
    }
    // The columns of row y that its edges touched.
    const auto fetchRow = [&](int y) {
        const int from = rowMin_[std::size_t(y)], last = std::min(rowMax_[std::size_t(y)], boxWidth_ - 1);
        if (from <= last) prefetchSpan(bits_ + (top_ + y) * stride_ + (left_ + from) * 4, (last - from + 1) * 4);
    };
    if (!fetchedWhole)
        for (int y = 0; y < std::min(boxHeight_, prefetchRows); ++y) fetchRow(y);
    const bool opaque = qAlpha(source) == 255;
    for (int y = 0; y < boxHeight_; ++y) {
        if (!fetchedWhole && y + prefetchRows < boxHeight_) fetchRow(y + prefetchRows);
        const int from = rowMin_[std::size_t(y)], to = std::min(rowMax_[std::size_t(y)], boxWidth_ + 1);
        if (to < from) continue;
        float* row = cells_.data() + std::size_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(bits_ + (top_ + y) * stride_) + left_;
        const float* layers[1] = {row};
        float sum = 0;
        const int last = std::min(to, boxWidth_ - 1);
        int x = from;
        while (x <= last) {
            sum += row[x];
            // Cells no edge touched keep the coverage: the pixels up to the next touched one take one weight.
            const int end = board_raster::nextTouched<1>(layers, x + 1, last);
            float cover = std::abs(sum);
            if (cover > 1) {
                if (evenOdd) {
                    cover -= 2 * std::floor(cover * 0.5f);
                    if (cover > 1) cover = 2 - cover;
                } else {
                    cover = 1;
                }
            }
            const unsigned weight = unsigned(cover * 256 + 0.5f);
            if (weight >= 256 && opaque) {
                std::fill(out + x, out + end, source);
            } else if (weight != 0) {
                const QRgb s = weight >= 256 ? source : scaled(source, weight);
                board_raster::blendRun(out + x, end - x, s);
            }
            x = end;
        }
        std::fill(row + from, row + to + 1, 0.0f);
    }
}

void DioramaRaster::blit(const QImage& sprite, int x, int y, double opacity) {
    if (!bits_ || sprite.format() != QImage::Format_ARGB32_Premultiplied) return;
    const unsigned fade = unsigned(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
    if (fade == 0) return;
    const int x0 = std::max(0, x), x1 = std::min(width_, x + sprite.width());
    const int y0 = std::max(rowBegin_, y), y1 = std::min(rowEnd_, y + sprite.height());
    if (x1 <= x0 || y1 <= y0) return;
    const qsizetype bytes = qsizetype(x1 - x0) * 4;
    const bool fetchedWhole = (x1 - x0) * (y1 - y0) <= prefetchWholeBox;
    for (int row = y0; row < (fetchedWhole ? y1 : std::min(y1, y0 + prefetchRows)); ++row)
        prefetchSpan(bits_ + row * stride_ + x0 * 4, bytes);
    for (int row = y0; row < y1; ++row) {
        if (!fetchedWhole && row + prefetchRows < y1) prefetchSpan(bits_ + (row + prefetchRows) * stride_ + x0 * 4, bytes);
        const auto* in = reinterpret_cast<const QRgb*>(sprite.constScanLine(row - y)) + (x0 - x);
        board_raster::blendSprite(reinterpret_cast<QRgb*>(bits_ + row * stride_) + x0, in, x1 - x0, fade);
    }
}

}  // namespace tessavo
