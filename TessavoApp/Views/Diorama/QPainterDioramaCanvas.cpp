#include "Views/Diorama/QPainterDioramaCanvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "Models/LRUCache.h"
#include "Views/Diorama/DioramaDrawingSupport.h"
#include "Views/Diorama/DioramaStrokeGeometry.h"
#include "Views/Components/SpriteShadow.h"

namespace tessavo {

namespace {

// Device pixels per point of the glow sprites: a blur needs no more.
constexpr double glowPixelsPerPoint = 2;

using namespace diorama_outline;

// Shapes with a point that is not a number are not drawn at all.
bool allFinite(const QPointF* p, int n) { return std::all_of(p, p + n, diorama_support::isFinite); }

using SpriteCache = LRUCache<std::string, std::shared_ptr<const QImage>>;

// A moving glow takes up to 16 sprites (quarter-point places) per shape and colour: room for a busy battle's.
// Bounded by bytes too: every zoom step brings new shapes, and a count alone kept growing for half an hour.
SpriteCache& glowCache() {
    static SpriteCache cache{512, 6 << 20};
    return cache;
}

SpriteCache& groupCache() {
    static SpriteCache cache{512, 8 << 20};
    return cache;
}

// The blurred glow of what `shape` fills in `opaque` (sprite points).
QImage renderGlow(const QSizeF& pointSize, double blur, const QColor& opaque,
                  const std::function<void(QPainter&)>& shape) {
    QImage sprite = clearSprite(QSize(int(std::ceil(pointSize.width() * glowPixelsPerPoint)),
                                      int(std::ceil(pointSize.height() * glowPixelsPerPoint))),
                                glowPixelsPerPoint);
    if (sprite.isNull()) return sprite;
    QPainter p(&sprite);
    p.setRenderHint(QPainter::Antialiasing);
    drawSoftShadow(p, QPointF(0, 0), blur, opaque, [&](QPainter& target) {
        target.setPen(Qt::NoPen);
        target.setBrush(opaque);
        shape(target);
    });
    return sprite;
}

// The sprite kept under `key`, else the one `make` draws, kept unless it would take more than a quarter of the
// cache's budget; none when it cannot be made.
template <typename Make>
std::shared_ptr<const QImage> keptSprite(SpriteCache& cache, const std::string& key, Make&& make) {
    if (auto kept = cache.value(key)) return *kept;
    QImage image = make();
    if (image.isNull()) return nullptr;
    auto sprite = std::make_shared<const QImage>(std::move(image));
    const std::int64_t bytes = sprite->sizeInBytes();
    if (bytes <= cache.costLimit() / 4) cache.setValue(sprite, key, bytes);
    return sprite;
}

// Corners of the polygon that stands for an ellipse of these radii.
int ellipseSegments(double rx, double ry) {
    const double r = std::max(std::abs(rx), std::abs(ry));
    if (!std::isfinite(r)) return 12;
    return std::clamp(int(std::ceil(2 * diorama_support::pi * r / 2.5)), 12, 72);
}

void appendNumber(std::string& key, double v) {
    key += std::to_string(std::lround(v * 4));
    key += ',';
}

}  // namespace

QPainterDioramaCanvas::QPainterDioramaCanvas(QPainter& painter) : painter_(painter), raster_(painter, true) {
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform);
    painter_.setPen(Qt::NoPen);
    state_.alpha = painter_.opacity();
    initialWorld_ = painter_.worldTransform();
    initialDevice_ = painter_.deviceTransform();
}

QPainterDioramaCanvas::~QPainterDioramaCanvas() { painter_.restore(); }

std::int64_t QPainterDioramaCanvas::keptSpriteBytes() { return glowCache().totalCost() + groupCache().totalCost(); }

// The canvas keeps its own transform and opacity (a QPainter save and restore costs more than a small shape)
// and hands them to the painter only before the painter draws.
void QPainterDioramaCanvas::syncPainter() {
    painter_.setWorldTransform(state_.transform * initialWorld_);
    painter_.setOpacity(state_.alpha);
}

QTransform QPainterDioramaCanvas::deviceTransform() const { return state_.transform * initialDevice_; }

void QPainterDioramaCanvas::save() { stack_.push_back(state_); }

void QPainterDioramaCanvas::restore() {
    if (stack_.empty()) return;
    state_ = stack_.back();
    stack_.pop_back();
}

void QPainterDioramaCanvas::translate(double dx, double dy) {
    state_.transform = QTransform::fromTranslate(dx, dy) * state_.transform;
}
void QPainterDioramaCanvas::scale(double sx, double sy) {
    state_.transform = QTransform::fromScale(sx, sy) * state_.transform;
}
void QPainterDioramaCanvas::rotate(double radians) {
    QTransform r;
    r.rotateRadians(radians);
    state_.transform = r * state_.transform;
}

void QPainterDioramaCanvas::setAlpha(double alpha) { state_.alpha = std::clamp(alpha, 0.0, 1.0); }

void QPainterDioramaCanvas::setShadow(const DioramaShadow& shadow) { state_.shadow = shadow; }

void QPainterDioramaCanvas::glowUnder(const QPointF* points, int count) {
    const DioramaShadow& shadow = state_.shadow;
    if (!(shadow.blur > 0) || shadow.color.alphaF() <= 0 || count < 3) return;
    double minX = points[0].x(), minY = points[0].y(), maxX = minX, maxY = minY;
    for (int i = 1; i < count; ++i) {
        minX = std::min(minX, points[i].x());
        maxX = std::max(maxX, points[i].x());
        minY = std::min(minY, points[i].y());
        maxY = std::max(maxY, points[i].y());
    }
    // Glows belong to small shapes; anything larger (or not finite) goes without one.
    if (!std::isfinite(minX + maxX + minY + maxY) || maxX - minX > 2048 || maxY - minY > 2048 ||
        !(shadow.blur < 256))
        return;
    const QColor opaque = QColor::fromRgbF(shadow.color.redF(), shadow.color.greenF(), shadow.color.blueF(), 1);
    const double margin = std::ceil(shadow.blur * 1.5) + 2;
    // The shape relative to its box, to a quarter point: the same shape anywhere shares one sprite.
    const double ox = std::floor(minX), oy = std::floor(minY);
    std::string key = "p";
    appendNumber(key, shadow.blur);
    key += std::to_string(opaque.rgb());
    key += ':';
    for (int i = 0; i < count; ++i) {
        appendNumber(key, points[i].x() - ox);
        appendNumber(key, points[i].y() - oy);
    }
    const QSizeF size(std::ceil(maxX) - ox + 2 * margin, std::ceil(maxY) - oy + 2 * margin);
    const auto sprite = keptSprite(glowCache(), key, [&] {
        QVarLengthArray<QPointF, 256> local;
        for (int i = 0; i < count; ++i) local.append(points[i] - QPointF(ox - margin, oy - margin));
        return renderGlow(size, shadow.blur, opaque,
                          [&](QPainter& p) { p.drawPolygon(local.data(), int(local.size()), Qt::WindingFill); });
    });
    if (!sprite) return;
    syncPainter();
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);  // the sprite's own edges are soft
    painter_.setOpacity(state_.alpha * shadow.color.alphaF());
    painter_.drawImage(QRectF(QPointF(ox - margin, oy - margin), size), *sprite);
    painter_.restore();
}

void QPainterDioramaCanvas::glowUnderSegment(const QPointF& a, const QPointF& b, const DioramaStroke& stroke) {
    const DioramaShadow& shadow = state_.shadow;
    if (!(shadow.blur > 0) || shadow.color.alphaF() <= 0) return;
    const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
    if (!std::isfinite(length) || !(stroke.width < 1024) || !(shadow.blur < 256)) return;
    const QColor opaque = QColor::fromRgbF(shadow.color.redF(), shadow.color.greenF(), shadow.color.blueF(), 1);
    // A blurred disc whose middle column is stretched over the length: only the width, blur and colour key the
    // sprite.
    const double width = std::max(std::round(stroke.width * 4) / 4, 0.25);
    const double margin = std::ceil(shadow.blur * 1.5) + 2;
    const double side = width + 2 * margin;
    std::string key = "sr";
    appendNumber(key, shadow.blur);
    appendNumber(key, width);
    key += std::to_string(opaque.rgb());
    const auto sprite = keptSprite(glowCache(), key, [&] {
        return renderGlow(QSizeF(side, side), shadow.blur, opaque,
                          [&](QPainter& p) { p.drawEllipse(QRectF(margin, margin, width, width)); });
    });
    if (!sprite) return;
    const QImage& image = *sprite;
    const double px = glowPixelsPerPoint;
    const int half = image.width() / 2;
    syncPainter();
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setOpacity(state_.alpha * shadow.color.alphaF());
    painter_.translate(a);
    painter_.rotate(std::atan2(b.y() - a.y(), b.x() - a.x()) * 180 / diorama_support::pi);
    const double h = image.height() / px, w0 = half / px;
    painter_.drawImage(QRectF(-w0, -h / 2, w0, h), image, QRectF(0, 0, half, image.height()));
    if (length > 0) painter_.drawImage(QRectF(0, -h / 2, length, h), image, QRectF(half, 0, 1, image.height()));
    painter_.drawImage(QRectF(length, -h / 2, (image.width() - half - 1) / px, h), image,
                       QRectF(half + 1, 0, image.width() - half - 1, image.height()));
    painter_.restore();
}

void QPainterDioramaCanvas::fillPoints(const QPointF* points, int count, const QColor& color) {
    if (count < 3 || color.alpha() == 0 || !allFinite(points, count)) return;
    glowUnder(points, count);
    paintContours(points, &count, 1, color, false);
}

void QPainterDioramaCanvas::paintContours(const QPointF* points, const int* ends, int contours, const QColor& color,
                                          bool oddEven) {
    if (raster_.isDirect()) {
        raster_.fillContours(points, ends, contours, color, state_.alpha, oddEven, deviceTransform());
        return;
    }
    syncPainter();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(color);
    if (contours == 1) {
        painter_.drawPolygon(points, ends[0], oddEven ? Qt::OddEvenFill : Qt::WindingFill);
        return;
    }
    Points joined;
    bridged(points, ends, contours, joined);
    painter_.drawPolygon(joined.data(), int(joined.size()), oddEven ? Qt::OddEvenFill : Qt::WindingFill);
}

void QPainterDioramaCanvas::fillPolygon(std::span<const QPointF> points, const QColor& color) {
    fillPoints(points.data(), int(points.size()), color);
}

void QPainterDioramaCanvas::fillRing(std::span<const QPointF> outer, std::span<const QPointF> inner,
                                     const QColor& color) {
    if (outer.size() < 3 || color.alpha() == 0 || !allFinite(outer.data(), int(outer.size())) ||
        !allFinite(inner.data(), int(inner.size())))
        return;
    Points ring;
    ring.append(outer.data(), qsizetype(outer.size()));
    ring.append(inner.data(), qsizetype(inner.size()));
    const int ends[2] = {int(outer.size()), int(ring.size())};
    paintContours(ring.data(), ends, inner.size() >= 3 ? 2 : 1, color, true);
}

void QPainterDioramaCanvas::fillRect(const QRectF& rect, const QColor& color) {
    const QPointF quad[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    fillPoints(quad, 4, color);
}

void QPainterDioramaCanvas::fillEllipse(const QRectF& rect, const QColor& color) {
    if (!(rect.width() > 0 && rect.height() > 0)) return;
    const Corners points = ellipsePoints(rect, ellipseSegments(rect.width() / 2, rect.height() / 2));
    fillPoints(points.data(), int(points.size()), color);
}

void QPainterDioramaCanvas::fillQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                                          const QColor& color) {
    const Corners points = flattenQuad(from, control, to);
    fillPoints(points.data(), int(points.size()), color);
}

void QPainterDioramaCanvas::drawStroke(const QPointF* p, int count, bool closed, const DioramaStroke& stroke,
                                       bool smooth) {
    if (count < 1 || stroke.color.alpha() == 0 || !(stroke.width > 0) || !std::isfinite(stroke.width) ||
        !allFinite(p, count))
        return;
    // A plain segment glows as a stretched sprite; no figure glows another stroke.
    if (state_.shadow.blur > 0 && count == 2 && !closed && !stroke.isDashed()) glowUnderSegment(p[0], p[1], stroke);
    Points outline;
    Ends ends;
    strokeOutlines(p, count, closed, stroke, smooth, outline, ends);
    if (ends.isEmpty()) return;
    paintContours(outline.data(), ends.data(), int(ends.size()), stroke.color, false);
}

void QPainterDioramaCanvas::strokePolyline(std::span<const QPointF> points, bool closed, const DioramaStroke& stroke) {
    drawStroke(points.data(), int(points.size()), closed, stroke, false);
}

void QPainterDioramaCanvas::strokeSegments(std::span<const QLineF> segments, const DioramaStroke& stroke) {
    for (const QLineF& s : segments) {
        const QPointF ends[2] = {s.p1(), s.p2()};
        drawStroke(ends, 2, false, stroke, false);
    }
}

void QPainterDioramaCanvas::strokeRect(const QRectF& rect, const DioramaStroke& stroke) {
    const QPointF quad[4] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    const double h = stroke.width / 2;
    if (stroke.isDashed() || stroke.join != DioramaLineJoin::miter || state_.shadow.blur > 0 || !(h > 0) ||
        !std::isfinite(h) || stroke.color.alpha() == 0 || !allFinite(quad, 4) || rect.width() == 0 ||
        rect.height() == 0) {
        drawStroke(quad, 4, true, stroke, false);
        return;
    }
    // Solid with square corners: the band between the rectangle grown and shrunk by half the width, which is
    // the union of the sides and corners in 8 edges instead of 28.
    const QRectF r = rect.normalized();
    const QRectF out = r.adjusted(-h, -h, h, h), in = r.adjusted(h, h, -h, -h);
    const QPointF band[8] = {out.topLeft(), out.topRight(), out.bottomRight(), out.bottomLeft(),
                             in.topLeft(),  in.topRight(),  in.bottomRight(), in.bottomLeft()};
    const int ends[2] = {4, 8};
    paintContours(band, ends, in.width() > 0 && in.height() > 0 ? 2 : 1, stroke.color, true);
}

void QPainterDioramaCanvas::strokeEllipse(const QRectF& rect, const DioramaStroke& stroke) {
    if (!(rect.width() > 0 && rect.height() > 0) || !(stroke.width > 0) || stroke.color.alpha() == 0) return;
    const double h = stroke.width / 2;
    const int n = ellipseSegments(rect.width() / 2 + h, rect.height() / 2 + h);
    const QRectF in = rect.adjusted(h, h, -h, -h);
    fillRing(ellipsePoints(rect.adjusted(-h, -h, h, h), n),
             in.width() > 0 && in.height() > 0 ? ellipsePoints(in, n) : Corners(), stroke.color);
}

void QPainterDioramaCanvas::strokeQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                                            const DioramaStroke& stroke) {
    const Corners points = flattenQuad(from, control, to);
    drawStroke(points.data(), int(points.size()), false, stroke, true);
}

void QPainterDioramaCanvas::drawImage(const QRectF& target, const QImage& image) {
    if (image.isNull()) return;
    // Sprites carry their own soft edges; without edge antialiasing Qt blends them as plain spans.
    syncPainter();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.drawImage(target, image);
    painter_.setRenderHint(QPainter::Antialiasing, true);
}

void QPainterDioramaCanvas::drawCachedGroup(const std::string& key, const QPointF& anchor, const QRectF& bounds,
                                            const std::function<void(DioramaCanvas&, const QPointF&)>& draw) {
    // Kept only where it can be laid down pixel for pixel: the direct raster, no shadow, and a device transform
    // that only moves and scales by a round density (not while a structure pops in).
    const QTransform device = deviceTransform();
    const double density = device.m11();
    const bool plain = raster_.isDirect() && !(state_.shadow.blur > 0) && device.type() <= QTransform::TxScale &&
                       device.m22() == density && density > 0 && density <= 8 &&
                       std::abs(density * 4 - std::round(density * 4)) < 1e-9 && bounds.isValid() &&
                       bounds.width() < 1024 && bounds.height() < 1024;
    const QPointF at = device.map(anchor);
    if (!plain || !(std::abs(at.x()) < 1e7) || !(std::abs(at.y()) < 1e7)) {
        draw(*this, anchor);
        return;
    }
    // The anchor's device position to a quarter pixel: the same part at the same quarter shares a picture.
    const double ix = std::floor(at.x()), iy = std::floor(at.y());
    const double qx = std::round((at.x() - ix) * 4) / 4, qy = std::round((at.y() - iy) * 4) / 4;
    const int left = int(std::floor(qx + bounds.left() * density)) - 1;
    const int top = int(std::floor(qy + bounds.top() * density)) - 1;
    const int right = int(std::ceil(qx + bounds.right() * density)) + 1;
    const int bottom = int(std::ceil(qy + bounds.bottom() * density)) + 1;
    const std::string full = key + '|' + std::to_string(int(density * 4)) + ',' + std::to_string(int(qx * 4)) + ',' +
                             std::to_string(int(qy * 4));
    const auto sprite = keptSprite(groupCache(), full, [&] {
        QImage image = clearSprite(QSize(right - left, bottom - top), 1);
        if (image.isNull()) return image;
        {
            QPainter p(&image);
            p.scale(density, density);
            QPainterDioramaCanvas canvas(p);
            draw(canvas, QPointF((qx - left) / density, (qy - top) / density));
        }
        return image;
    });
    if (sprite)
        raster_.blit(*sprite, int(ix) + left, int(iy) + top, state_.alpha);
    else
        draw(*this, anchor);
}

}  // namespace tessavo
