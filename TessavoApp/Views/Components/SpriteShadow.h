#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;
class QSize;

namespace tessavo {

// A clear premultiplied image of `pixels` at `ratio` device pixels per point (null when it cannot be made).
QImage clearSprite(const QSize& pixels, double ratio);

// A soft drop shadow, drawn once into a sprite: the shape is drawn in the shadow colour into a scratch image,
// blurred (three box passes, close to a Gaussian of the given blur radius) and laid under the shape at the
// offset. Only for sprites that are cached; far too slow per frame.
void drawSoftShadow(QPainter& painter, const QPointF& offset, double blur, const QColor& color,
                    const std::function<void(QPainter&)>& drawShape);

// The same within `area` (the painter's coordinates) alone, for a small shape drawn once per frame: the
// scratch image covers only that area, so its cost follows the shape's size, not the canvas's.
void drawSoftShadowWithin(QPainter& painter, const QRectF& area, const QPointF& offset, double blur,
                          const QColor& color, const std::function<void(QPainter&)>& drawShape);

// The shadow `drawSoftShadowWithin` lays, made apart from laying it, for a caller that keeps it while the
// painter's transform and the shape stand: `image` goes at `at` (points, untransformed).
struct SoftShadowSprite {
    QImage image;
    QPointF at;
};
SoftShadowSprite softShadowWithin(QPainter& painter, const QRectF& area, const QPointF& offset, double blur,
                                  const QColor& color, const std::function<void(QPainter&)>& drawShape);
void drawSoftShadowSprite(QPainter& painter, const SoftShadowSprite& sprite);

}  // namespace tessavo
