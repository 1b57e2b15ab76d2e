/*
 * Turns canvas calls into a list of operations, each stamped with the transform, alpha, shadow and
 * save depth in force. The drawing methods pass through the record() overloads, which stamp the
 * state and colour, and then add their geometry. State changes are logged before they take effect,
 * so their result first shows in the operation that follows; restore() is the exception. Tests
 * read the log whole or filtered by drawing and colour.
 */
#include "RecordingDioramaCanvas.h"

#include <cmath>

namespace tessavo {

// Components run from 0 to 1, so the default tolerance of 0.001 absorbs rounding yet still
// separates neighbouring 8-bit levels, which are about 0.0039 apart.
bool sameColor(const QColor& a, const QColor& b, double tolerance) {
    return std::abs(a.redF() - b.redF()) <= tolerance && std::abs(a.greenF() - b.greenF()) <= tolerance &&
           std::abs(a.blueF() - b.blueF()) <= tolerance && std::abs(a.alphaF() - b.alphaF()) <= tolerance;
}

// The reference points into a growing vector: fill in the operation before the next record() or
// clear(), which may invalidate it.
RecordingDioramaCanvas::Op& RecordingDioramaCanvas::record(Kind kind) {
    Op& op = ops_.emplace_back();
    op.kind = kind;
    op.transform = state_.transform;
    op.alpha = state_.alpha;
    op.shadow = state_.shadow;
    op.depth = int(stack_.size());
    return op;
}

void RecordingDioramaCanvas::save() {
    // Logged before the push, while restore() logs after the pop, so a matching pair carries the
    // same depth: 0 for the outermost.
    record(Kind::save);
    stack_.push_back(state_);
}

void RecordingDioramaCanvas::restore() {
    // A restore without a save changes no state but is still logged, so a test can see it.
    if (!stack_.empty()) {
        state_ = stack_.back();
        stack_.pop_back();
    }
    record(Kind::restore);
}

void RecordingDioramaCanvas::translate(double dx, double dy) {
    record(Kind::translate).values = {dx, dy};
    // The new step is multiplied on the left, and QTransform maps row vectors, so the latest call
    // acts on a point first. After translate(10, 0) and scale(2, 2), the point (1, 0) becomes (2,
    // 0) and then (12, 0).
    state_.transform = QTransform::fromTranslate(dx, dy) * state_.transform;
}

void RecordingDioramaCanvas::scale(double sx, double sy) {
    record(Kind::scale).values = {sx, sy};
    state_.transform = QTransform::fromScale(sx, sy) * state_.transform;
}

void RecordingDioramaCanvas::rotate(double radians) {
    record(Kind::rotate).values = {radians};
    QTransform r;
    r.rotateRadians(radians);
    state_.transform = r * state_.transform;
}

void RecordingDioramaCanvas::setAlpha(double alpha) {
    record(Kind::setAlpha).values = {alpha};
    // Replaces the alpha and does not multiply it with the earlier one: 0.5 followed by 0.5 stays
    // 0.5.
    state_.alpha = alpha;
}

void RecordingDioramaCanvas::setShadow(const DioramaShadow& shadow) {
    // Only the blur goes into the values; the complete shadow is found in the state of later
    // operations.
    record(Kind::setShadow).values = {shadow.blur};
    state_.shadow = shadow;
}

RecordingDioramaCanvas::Op& RecordingDioramaCanvas::record(Kind kind, const QColor& color) {
    Op& op = record(kind);
    op.color = color;
    return op;
}

// The stroke's colour is stored as the operation's own too, so drawingsIn() finds fills and
// strokes alike.
RecordingDioramaCanvas::Op& RecordingDioramaCanvas::record(Kind kind, const DioramaStroke& stroke) {
    Op& op = record(kind, stroke.color);
    op.stroke = stroke;
    return op;
}

void RecordingDioramaCanvas::fillPolygon(std::span<const QPointF> points, const QColor& color) {
    Op& op = record(Kind::fillPolygon, color);
    // Copied, because a span does not own its points and the caller's may be gone when a test
    // looks.
    op.points.assign(points.begin(), points.end());
    op.closed = true;
}

void RecordingDioramaCanvas::fillRing(std::span<const QPointF> outer, std::span<const QPointF> inner,
                                      const QColor& color) {
    Op& op = record(Kind::fillRing, color);
    op.points.assign(outer.begin(), outer.end());
    op.inner.assign(inner.begin(), inner.end());
    op.closed = true;
}

void RecordingDioramaCanvas::fillRect(const QRectF& rect, const QColor& color) {
    record(Kind::fillRect, color).rect = rect;
}

void RecordingDioramaCanvas::fillEllipse(const QRectF& rect, const QColor& color) {
    record(Kind::fillEllipse, color).rect = rect;
}

void RecordingDioramaCanvas::fillQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                                           const QColor& color) {
    Op& op = record(Kind::fillQuadCurve, color);
    op.points = {from, control, to};
    op.closed = true;
}

void RecordingDioramaCanvas::strokePolyline(std::span<const QPointF> points, bool closed, const DioramaStroke& stroke) {
    Op& op = record(Kind::strokePolyline, stroke);
    op.points.assign(points.begin(), points.end());
    op.closed = closed;
}

void RecordingDioramaCanvas::strokeSegments(std::span<const QLineF> segments, const DioramaStroke& stroke) {
    Op& op = record(Kind::strokeSegments, stroke);
    // Ends are stored flat: segment i has its ends at 2i and 2i + 1, so three segments give six
    // points.
    for (const QLineF& s : segments) {
        op.points.push_back(s.p1());
        op.points.push_back(s.p2());
    }
}

void RecordingDioramaCanvas::strokeRect(const QRectF& rect, const DioramaStroke& stroke) {
    Op& op = record(Kind::strokeRect, stroke);
    op.rect = rect;
    op.closed = true;
}

void RecordingDioramaCanvas::strokeEllipse(const QRectF& rect, const DioramaStroke& stroke) {
    Op& op = record(Kind::strokeEllipse, stroke);
    op.rect = rect;
    op.closed = true;
}

void RecordingDioramaCanvas::strokeQuadCurve(const QPointF& from, const QPointF& control, const QPointF& to,
                                             const DioramaStroke& stroke) {
    record(Kind::strokeQuadCurve, stroke).points = {from, control, to};
}

void RecordingDioramaCanvas::drawImage(const QRectF& target, const QImage& image) {
    Op& op = record(Kind::drawImage);
    op.rect = target;
    // The pointer is usable only as long as the caller's image lives; the cache key can still be
    // compared afterwards.
    op.image = &image;
    op.imageKey = image.cacheKey();
}

// Relies on the order of Kind, where the drawing kinds start at fillPolygon. The result holds
// copies, which outlast clear().
std::vector<RecordingDioramaCanvas::Op> RecordingDioramaCanvas::drawings() const {
    std::vector<Op> out;
    for (const Op& op : ops_)
        if (op.isDrawing()) out.push_back(op);
    return out;
}

// Images are left out since they record no colour, and the default QColor would compare equal to
// opaque black.
std::vector<RecordingDioramaCanvas::Op> RecordingDioramaCanvas::drawingsIn(const QColor& color) const {
    std::vector<Op> out;
    for (const Op& op : ops_)
        if (op.isDrawing() && op.kind != Kind::drawImage && sameColor(op.color, color)) out.push_back(op);
    return out;
}

void RecordingDioramaCanvas::clear() {
    ops_.clear();
    stack_.clear();
    // The state is reset as well, so a figure recorded next does not inherit a transform, alpha or
    // shadow.
    state_ = {};
}

}  // namespace tessavo
