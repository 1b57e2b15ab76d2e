#include "Views/Diorama/DioramaRaster.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tessavo {

namespace {

// Every channel times a / 255, rounded.
inline QRgb byteMul(QRgb x, unsigned a) {
    unsigned t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = x + ((x >> 8) & 0xff00ff) + 0x800080;
    x &= 0xff00ff00;
    return x | t;
}

// Every channel times a / 256 (a up to 256).
inline QRgb scaled(QRgb x, unsigned a) {
    const unsigned t = (((x & 0xff00ff) * a) >> 8) & 0xff00ff;
    const unsigned h = (((x >> 8) & 0xff00ff) * a) & 0xff00ff00;
    return t | h;
}

}  // namespace

DioramaRaster::DioramaRaster(QPainter& painter) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return;
    if (!painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster) return;
    if (painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver) return;
    auto* image = static_cast<QImage*>(device);
    if (image->format() != QImage::Format_ARGB32_Premultiplied) return;
    bits_ = image->bits();
    stride_ = image->bytesPerLine();
    width_ = image->width();
    height_ = image->height();
}

void DioramaRaster::addEdge(double x0, double y0, double x1, double y1) {
    if (y0 == y1) return;
    double dir = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        dir = -1;
    }
    // Box coordinates; x clamped into the box (what lies left of it still counts for the rows' sums).
    const double w = boxWidth_;
    const auto clampX = [w](double x) { return std::clamp(x, 0.0, w); };
    const double dxdy = (x1 - x0) / (y1 - y0);
    double x = x0;
    if (y0 < 0) {
        x -= y0 * dxdy;
        y0 = 0;
    }
    const int rowEnd = int(std::min(double(boxHeight_), std::ceil(y1)));
    if (y0 >= boxHeight_) return;
    const int stride = boxWidth_ + 2;
    for (int y = int(y0); y < rowEnd; ++y) {
        float* row = cells_.data() + std::size_t(y) * std::size_t(stride);
        const double dy = std::min(double(y + 1), y1) - std::max(double(y), y0);
        const double xnext = x + dxdy * dy;
        const double d = dy * dir;
        double a = clampX(x), b = clampX(xnext);
        if (a > b) std::swap(a, b);
        const double aFloor = std::floor(a);
        const int ai = int(aFloor);
        const double bCeil = std::ceil(b);
        const int bi = int(bCeil);
        rowMin_[std::size_t(y)] = std::min(rowMin_[std::size_t(y)], ai);
        rowMax_[std::size_t(y)] = std::max(rowMax_[std::size_t(y)], bi + 1);
        if (bi <= ai + 1) {
            const double mid = 0.5 * (a + b) - aFloor;
            row[ai] += float(d - d * mid);
            row[ai + 1] += float(d * mid);
        } else {
            const double s = 1 / (b - a);
            const double af = a - aFloor;
            const double a0 = 0.5 * s * (1 - af) * (1 - af);
            const double bf = b - bCeil + 1;
            const double am = 0.5 * s * bf * bf;
            row[ai] += float(d * a0);
            if (bi == ai + 2) {
                row[ai + 1] += float(d * (1 - a0 - am));
            } else {
                const double a1 = s * (1.5 - af);
                row[ai + 1] += float(d * (a1 - a0));
                for (int xi = ai + 2; xi < bi - 1; ++xi) row[xi] += float(d * s);
                const double a2 = a1 + (bi - ai - 3) * s;
                row[bi - 1] += float(d * (1 - a2 - am));
            }
            row[bi] += float(d * am);
        }
        x = xnext;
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
    for (int i = 0; i < count; ++i) {
        const QPointF p = toDevice.map(points[i]);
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
    if (right <= left_ || bottom <= top_) return;
    boxWidth_ = right - left_;
    boxHeight_ = bottom - top_;
    const std::size_t stride = std::size_t(boxWidth_) + 2;
    if (cells_.size() < stride * std::size_t(boxHeight_)) cells_.resize(stride * std::size_t(boxHeight_), 0.0f);
    rowMin_.assign(std::size_t(boxHeight_), boxWidth_ + 2);
    rowMax_.assign(std::size_t(boxHeight_), -1);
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
    for (int y = 0; y < boxHeight_; ++y) {
        const int from = rowMin_[std::size_t(y)], to = std::min(rowMax_[std::size_t(y)], boxWidth_ + 1);
        if (to < from) continue;
        float* row = cells_.data() + std::size_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(bits_ + (top_ + y) * stride_) + left_;
        float sum = 0;
        const int last = std::min(to, boxWidth_ - 1);
        for (int x = from; x <= last; ++x) {
            sum += row[x];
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
            if (weight == 0) continue;
            const QRgb s = weight >= 256 ? source : scaled(source, weight);
            out[x] = s + byteMul(out[x], 255 - qAlpha(s));
        }
        std::fill(row + from, row + to + 1, 0.0f);
    }
}

void DioramaRaster::blit(const QImage& sprite, int x, int y, double opacity) {
    if (!bits_ || sprite.format() != QImage::Format_ARGB32_Premultiplied) return;
    const unsigned fade = unsigned(std::clamp(opacity, 0.0, 1.0) * 255 + 0.5);
    if (fade == 0) return;
    const int x0 = std::max(0, x), x1 = std::min(width_, x + sprite.width());
    const int y0 = std::max(0, y), y1 = std::min(height_, y + sprite.height());
    for (int row = y0; row < y1; ++row) {
        const auto* in = reinterpret_cast<const QRgb*>(sprite.constScanLine(row - y)) - x;
        auto* out = reinterpret_cast<QRgb*>(bits_ + row * stride_);
        for (int column = x0; column < x1; ++column) {
            QRgb s = in[column];
            if (fade < 255) s = byteMul(s, fade);
            const unsigned a = qAlpha(s);
            if (a == 0) continue;
            out[column] = a == 255 ? s : s + byteMul(out[column], 255 - a);
        }
    }
}

}  // namespace tessavo
